#include "device/key.hpp"
#include "game/frame_steps.hpp"
#include "game/random_draws.hpp"

namespace tumblex::game {
namespace {

// The shot window and the ship window, both ends included, compared unreduced.
bool in_line(float rock_x) {
  const double x = rock_x, shot = play.shot_x, ship = play.ship_x;
  return (shot - 6 <= x && x <= shot + 6) || (ship - 6 <= x && x <= ship + 6);
}

void score_hit() {
  play.rock_kind = random_whole(3, 1);
  play.score = play.score + 10;
  play.rocks_left = play.rocks_left - 1;
}

}  // namespace

void fire_and_turn() {
  if (!play.key.is_char(device::kSpace)) return;
  play.shot_dy = -18;
  play.turn_count = play.turn_count + 1;
  if (play.turn_count == 1) play.ship_dx = 1.2f;
  if (play.turn_count == 2) {
    play.ship_dx = -1.2f;
    play.turn_count = 0;
  }
  if (in_line(play.rock_a_x)) {
    play.rock_a_x = random_whole(290, 2);
    play.rock_a_y = 2;
    score_hit();
  }
  if (in_line(play.rock_b_x)) {
    play.rock_b_x = random_whole(290, 1);
    play.rock_b_y = 2;
    score_hit();
  }
  if (play.rock_a_x < 40) play.rock_a_x = play.rock_a_x + 40;
  if (play.rock_b_x < 40) play.rock_b_x = play.rock_b_x + 40;
}

Outcome quit_step() {
  return play.key.is_char(device::kEsc) ? Outcome::quit : Outcome::none;
}

}  // namespace tumblex::game
