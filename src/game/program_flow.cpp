#include "game/program_flow.hpp"

#include "game/frame_steps.hpp"
#include "game/game_machine.hpp"
#include "game/play_state.hpp"
#include "game/screens.hpp"
#include "game/sprite_images.hpp"

namespace tumblex::game {

int run_program(device::Machine& m) {
  bind_machine(m);
  play = PlayState{};
  m.set_mode();
  build_images();
  play.score = 0;
  m.clear_screen();
  m.seed(static_cast<double>(m.read_clock()));
  title_screen();
  m.clear_screen();
  instruction_screen();
  start_play();
  switch (frame_loop()) {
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
  credits_screen();
  m.end_program();
  return 0;
}

}  // namespace tumblex::game
