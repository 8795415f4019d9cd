// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/program_flow.hpp"

#include "game/game.hpp"

namespace tumblex::game {

int run_program(device::Machine& machine) {
  Game game(machine);
  return game.run();
}

// The frame loop's outcome alone picks the ending. The status is 0 whether play was won, lost or
// quit.
int Game::run() {
  begin_play();
  end_play(frame_loop());
  return 0;
}

void Game::begin_play() {
  auto& m = machine_;
  m.set_mode();
  // Draws on the screen and clears it, so it comes after the mode is set and before the title.
  build_images();
  play_.score = 0;
  m.clear_screen();
  m.seed(static_cast<double>(m.read_clock()));
  title_screen();
  m.clear_screen();
  instruction_screen();
  start_play();
}

void Game::end_play(Outcome end) {
  switch (end) {
    case Outcome::win:
      win_screen();
      break;
    case Outcome::lose:
      lose_screen();
      break;
    case Outcome::quit:
    case Outcome::none:
      break;
  }
  // Reached after every outcome; quit comes straight here.
  credits_screen();
  machine_.end_program();
}

}  // namespace tumblex::game
