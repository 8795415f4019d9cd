#include "game/frame_steps.hpp"
#include "game/game_machine.hpp"
#include "game/play_trace.hpp"
#include "game/random_draws.hpp"

namespace tumblex::game {
namespace {

constexpr float kLandingLine = 193;

void pause_at_wall(const char* wall) {
  auto& m = machine();
  m.locate(12, 17);
  m.print("PAUSED");
  trace_pause(wall);
  m.wait_for_key("pause");
  m.clear_screen();
}

// A descending sweep of 151 short tones, 300 Hz down to 150 Hz.
void landing_sweep() {
  auto& m = machine();
  for (int hz = 300; hz >= 150; --hz) m.tone(static_cast<float>(hz), 0.1f);
}

void land(float& rock_x, float& rock_y) {
  if (!(rock_y >= kLandingLine)) return;
  landing_sweep();
  play.lives = play.lives - 1;
  machine().clear_screen();
  rock_x = random_whole(310, 2);
  rock_y = 2;
  if (rock_x < 40) rock_x = rock_x + 40;
}

}  // namespace

void shot_return() {
  if (!(play.shot_y <= -1)) return;
  play.shot_y = 189;
  play.shot_dy = 0;
  machine().clear_screen();
}

void left_wall_pause() {
  if (!(play.ship_x <= 35)) return;
  play.ship_x = 40;
  pause_at_wall("left");
}

void right_wall_pause() {
  if (!(static_cast<double>(play.ship_x) + 10 >= 300)) return;
  play.ship_x = 285;
  pause_at_wall("right");
}

void land_rock_a() {
  land(play.rock_a_x, play.rock_a_y);
}
void land_rock_b() {
  land(play.rock_b_x, play.rock_b_y);
}

Outcome lives_out_test() {
  return play.lives == 0 && (play.rock_a_y == 2 || play.rock_b_y == 2) ? Outcome::lose
                                                                       : Outcome::none;
}

}  // namespace tumblex::game
