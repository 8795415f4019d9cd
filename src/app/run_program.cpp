/*
 * Plays the game on a machine until it returns or throws device::Halt, and makes an exit status of
 * either ending or of an error message.
 */
#include "app/run_program.hpp"

#include <cstdio>

#include "device/halt.hpp"
#include "game/program_flow.hpp"

namespace tumblex::app {

int run_until_halt(device::Machine& machine) {
  try {
    return game::run_program(machine);
  } catch (const device::Halt& halt) {
    if (halt.message != nullptr) std::fprintf(stderr, "%s\n", halt.message);
    return halt.status;
  }
}

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "tumblex: %s\n", message.c_str());
  return status;
}

}  // namespace tumblex::app
