// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/key.hpp"
#include "game/game.hpp"

namespace tumblex::game {

// The shot window and the ship window, both ends included, compared unreduced.
bool Game::rock_in_line(float rock_x, float shot_x, float ship_x) {
  // Widened to double so that adding or taking 6 is not rounded to a single before the compare.
  const double x = rock_x, shot = shot_x, ship = ship_x;
  return (shot - 6 <= x && x <= shot + 6) || (ship - 6 <= x && x <= ship + 6);
}

bool Game::in_line(float rock_x) const {
  return rock_in_line(rock_x, play_.shot_x, play_.ship_x);
}

// Callers draw the rock's new x first, so the random numbers go to place, then kind.
void Game::score_hit() {
  play_.rock_kind = random_whole(3, 1);
  play_.score = play_.score + 10;
  play_.rocks_left = play_.rocks_left - 1;
}

// Presses of Space alternate the ship's direction: the first sets 1.2, the second -1.2 and the
// count back to 0. The rocks are tested separately, so one press can score twice.
void Game::fire_and_turn() {
  if (!play_.key.is_char(device::kSpace)) return;
  play_.shot_dy = -18;
  play_.turn_count = play_.turn_count + 1;
  if (play_.turn_count == 1) play_.ship_dx = 1.2f;
  if (play_.turn_count == 2) {
    play_.ship_dx = -1.2f;
    play_.turn_count = 0;
  }
  if (in_line(play_.rock_a_x)) {
    play_.rock_a_x = random_whole(290, 2);
    play_.rock_a_y = 2;
    score_hit();
  }
  if (in_line(play_.rock_b_x)) {
    play_.rock_b_x = random_whole(290, 1);
    play_.rock_b_y = 2;
    score_hit();
  }
  // Shifts a rock placed left of the wall at 40 into the field: x 2 becomes 42.
  if (play_.rock_a_x < 40) play_.rock_a_x = play_.rock_a_x + 40;
  if (play_.rock_b_x < 40) play_.rock_b_x = play_.rock_b_x + 40;
}

Outcome Game::quit_step() {
  return play_.key.is_char(device::kEsc) ? Outcome::quit : Outcome::none;
}

}  // namespace tumblex::game
