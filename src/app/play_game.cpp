// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/play_game.hpp"

#include "game/program_flow.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "host/desktop/own_console.hpp"

namespace tumblex::app {

// Runs the game's program until it ends or halts, and tells the player the report if there is one;
// fail() sends its messages the same way.
int play_game(device::Machine& machine) {
  const host::RunEnd end = host::run_until_halt(machine, game::run_program);
  if (end.report != nullptr) host::tell_player(end.report);
  return end.status;
}

int fail(const std::string& message, int status) {
  host::tell_player("tumblex: " + message);
  return status;
}

}  // namespace tumblex::app
