#include "game/play_state.hpp"

#include "game/game_machine.hpp"
#include "game/play_trace.hpp"
#include "game/random_draws.hpp"

namespace tumblex::game {

PlayState play;

namespace {

void place_stars(StarLayer& layer) {
  for (auto& star : layer) {
    star.x = random_whole(320, 1);
    star.y = random_whole(198, 3);
  }
}

}  // namespace

void start_play() {
  auto& m = machine();
  m.seed(static_cast<double>(m.read_clock()));
  play.rock_a_x = random_whole(290, 2);
  play.rock_a_y = 2;
  play.rock_b_x = random_whole(290, 1);
  play.rock_b_y = 20;
  play.rock_kind = random_whole(3, 1);
  play.ship_dx = 1;
  if (play.rock_a_x < 40) play.rock_a_x = play.rock_a_x + 40;
  if (play.rock_b_x < 40) play.rock_b_x = play.rock_b_x + 40;
  play.ship_x = 158;
  play.ship_y = 189;
  play.shot_x = play.ship_x + 4;
  play.shot_y = 189;
  play.shot_dy = 0;
  m.line(40, 1, 40, 200);  // the left wall
  play.lives = 3;
  play.fall_speed = 0.5f;
  play.rocks_left = 100;
  place_stars(play.slow_stars);
  place_stars(play.fast_stars);
  trace_start();
}

}  // namespace tumblex::game
