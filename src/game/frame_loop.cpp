// SPDX-License-Identifier: GPL-2.0-or-later
#include <cmath>

#include "game/game.hpp"

namespace tumblex::game {
namespace {

// The frame waits until the clock has moved on by the single 0.04, widened.
constexpr double kFrameWait = static_cast<double>(0.04f);
// The last two seconds of the day: the frame starts its wait from midnight instead.
constexpr double kLateGuard = 86398.0;

}  // namespace

// Read once a frame and kept, so that fire_and_turn and quit_step test the same key.
void Game::read_frame_key() {
  play_.key = machine_.read_key();
}

void Game::wait_for_clock_step() {
  auto& m = machine_;
  play_.frame_start = static_cast<double>(m.read_clock());
  // With the start set to 0, a reading still late in the day already differs by far more than the
  // wait, so the loop ends at once. The absolute difference also ends it when the clock falls back
  // past midnight.
  if (play_.frame_start > kLateGuard) play_.frame_start = 0;
  do {
    play_.clock_now = static_cast<double>(m.read_clock());
  } while (std::fabs(play_.clock_now - play_.frame_start) < kFrameWait);
}

void Game::move_ship() {
  play_.ship_x = play_.ship_x + play_.ship_dx;
}

// The later test overrides the earlier one from 800 up; below 500 the speed stays as it was.
void Game::raise_fall_speed() {
  if (play_.score >= 500) play_.fall_speed = 0.6f;
  if (play_.score >= 800) play_.fall_speed = 0.65f;
}

void Game::move_rocks_and_shot() {
  play_.rock_a_y = play_.rock_a_y + play_.fall_speed;
  play_.rock_b_y = play_.rock_b_y + play_.fall_speed;
  play_.shot_y = play_.shot_y + play_.shot_dy;
}

Outcome Game::win_test() {
  return play_.score == 1000 ? Outcome::win : Outcome::none;
}

Outcome Game::run_frame(int frame) {
  read_frame_key();
  wait_for_clock_step();
  draw_star_layer(play_.slow_stars, 0.3f);
  draw_star_layer(play_.fast_stars, 0.7f);
  draw_walls();
  draw_status_lines();
  draw_lives_icons();
  // Set before move_ship, so in_line tests the shot where it was drawn but the ship one step
  // further on.
  play_.shot_x = play_.ship_x + 4;
  draw_ship();
  draw_rocks();
  draw_shot();
  move_ship();
  fire_and_turn();
  Outcome end = quit_step();
  // Quitting skips the landings and moves, and running out of lives skips the moves and the win
  // test; the trace record is written in either case.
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
  return end;
}

Outcome Game::frame_loop() {
  for (int frame = 1;; ++frame)
    if (const Outcome end = run_frame(frame); end != Outcome::none) return end;
}

}  // namespace tumblex::game
