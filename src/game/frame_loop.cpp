#include <cmath>

#include "game/frame_steps.hpp"
#include "game/game_machine.hpp"
#include "game/play_trace.hpp"

namespace tumblex::game {
namespace {

// The frame waits until the clock has moved on by the single 0.04, widened.
constexpr double kFrameWait = static_cast<double>(0.04f);
// The last two seconds of the day: the frame starts its wait from midnight instead.
constexpr double kLateGuard = 86398.0;

}  // namespace

void read_frame_key() {
  play.key = machine().read_key();
}

void wait_for_clock_step() {
  auto& m = machine();
  play.frame_start = static_cast<double>(m.read_clock());
  if (play.frame_start > kLateGuard) play.frame_start = 0;
  do {
    play.clock_now = static_cast<double>(m.read_clock());
  } while (std::fabs(play.clock_now - play.frame_start) < kFrameWait);
}

void move_ship() {
  play.ship_x = play.ship_x + play.ship_dx;
}

void raise_fall_speed() {
  if (play.score >= 500) play.fall_speed = 0.6f;
  if (play.score >= 800) play.fall_speed = 0.65f;
}

void move_rocks_and_shot() {
  play.rock_a_y = play.rock_a_y + play.fall_speed;
  play.rock_b_y = play.rock_b_y + play.fall_speed;
  play.shot_y = play.shot_y + play.shot_dy;
}

Outcome win_test() {
  return play.score == 1000 ? Outcome::win : Outcome::none;
}

Outcome frame_loop() {
  for (int frame = 1;; ++frame) {
    read_frame_key();
    wait_for_clock_step();
    draw_star_layer(play.slow_stars, 0.3f);
    draw_star_layer(play.fast_stars, 0.7f);
    draw_walls();
    draw_status_lines();
    draw_lives_icons();
    play.shot_x = play.ship_x + 4;
    draw_ship();
    draw_rocks();
    draw_shot();
    move_ship();
    fire_and_turn();
    Outcome end = quit_step();
    if (end == Outcome::none) {
      shot_return();
      left_wall_pause();
      right_wall_pause();
      land_rock_a();
      land_rock_b();
      end = lives_out_test();
    }
    if (end == Outcome::none) {
      raise_fall_speed();
      move_rocks_and_shot();
      end = win_test();
    }
    trace_frame(frame, end);
    if (end != Outcome::none) return end;
  }
}

}  // namespace tumblex::game
