#include "app/play_game.hpp"

#include <cstdio>

#include "game/program_flow.hpp"
#include "host/common/run/run_until_halt.hpp"

namespace tumblex::app {

int play_game(device::Machine& machine) {
  const host::RunEnd end = host::run_until_halt(machine, game::run_program);
  if (end.report != nullptr) std::fprintf(stderr, "%s\n", end.report);
  return end.status;
}

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "tumblex: %s\n", message.c_str());
  return status;
}

}  // namespace tumblex::app
