// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/game.hpp"

namespace tumblex::game {
namespace {

constexpr float kLandingLine = 193;

}  // namespace

// Clears the whole screen after the key, not just the word.
void Game::pause_at_wall(const char* wall) {
  auto& m = machine_;
  m.locate(12, 17);
  m.print("PAUSED");
  trace_pause(wall);
  m.wait_for_key("pause");
  m.clear_screen();
}

// A descending sweep of 151 short tones, 300 Hz down to 150 Hz.
void Game::landing_sweep() {
  for (int hz = 300; hz >= 150; --hz) machine_.tone(static_cast<float>(hz), 0.1f);
}

// Works in place on either asteroid's position. Above the landing line it does nothing; otherwise
// it costs a life and starts the asteroid again at y = 2, the height lives_out_test looks for.
void Game::land(float& rock_x, float& rock_y) {
  if (!(rock_y >= kLandingLine)) return;
  landing_sweep();
  play_.lives = play_.lives - 1;
  machine_.clear_screen();
  rock_x = random_whole(310, 2);
  rock_y = 2;
  if (rock_x < 40) rock_x = rock_x + 40;
}

void Game::shot_return() {
  if (!(play_.shot_y <= -1)) return;
  play_.shot_y = 189;
  play_.shot_dy = 0;
  machine_.clear_screen();
}

void Game::left_wall_pause() {
  if (!(play_.ship_x <= 35)) return;
  // Past the limit of 35, so the same position does not pause again at once.
  play_.ship_x = 40;
  pause_at_wall("left");
}

void Game::right_wall_pause() {
  // True from ship_x = 290 on. The new position 285 gives 295, which is below the limit.
  if (!(static_cast<double>(play_.ship_x) + 10 >= 300)) return;
  play_.ship_x = 285;
  pause_at_wall("right");
}

void Game::land_rock_a() {
  land(play_.rock_a_x, play_.rock_a_y);
}
void Game::land_rock_b() {
  land(play_.rock_b_x, play_.rock_b_y);
}

Outcome Game::lives_out_test() {
  // No lives left is not enough: an asteroid must also be at its starting height, where land()
  // puts it.
  return play_.lives == 0 && (play_.rock_a_y == 2 || play_.rock_b_y == 2) ? Outcome::lose
                                                                          : Outcome::none;
}

}  // namespace tumblex::game
