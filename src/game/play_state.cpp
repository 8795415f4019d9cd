// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/game.hpp"

namespace tumblex::game {

void Game::start_play() {
  auto& m = machine_;
  m.seed(static_cast<double>(m.read_clock()));
  // The draws follow the seed in a fixed order; moving one changes every later position for the
  // same clock value.
  play_.rock_a_x = random_whole(290, 2);
  play_.rock_a_y = 2;
  play_.rock_b_x = random_whole(290, 1);
  play_.rock_b_y = 20;
  play_.rock_kind = random_whole(3, 1);
  play_.ship_dx = 1;
  // Keeps the asteroid to the right of the wall drawn at x = 40: a draw of 12 becomes 52, while 40
  // stays.
  if (play_.rock_a_x < 40) play_.rock_a_x = play_.rock_a_x + 40;
  if (play_.rock_b_x < 40) play_.rock_b_x = play_.rock_b_x + 40;
  play_.ship_x = 158;
  play_.ship_y = 189;
  play_.shot_x = play_.ship_x + 4;
  play_.shot_y = 189;
  play_.shot_dy = 0;
  m.line(40, 1, 40, 200);  // the left wall
  play_.lives = 3;
  play_.fall_speed = 0.5f;
  play_.rocks_left = 100;
  for (StarLayer* layer : {&play_.slow_stars, &play_.fast_stars})
    for (auto& star : *layer) {
      star.x = random_whole(320, 1);
      star.y = random_whole(198, 3);
    }
  // Last, so that the record holds the final asteroid and star positions.
  trace_start();
}

}  // namespace tumblex::game
