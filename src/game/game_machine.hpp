#pragma once
#include "device/machine.hpp"

namespace tumblex::game {

// The machine the running program calls; bound once at program start, like the
// hardware under the original program, so the game's operations take no arguments.
device::Machine& machine();
void bind_machine(device::Machine& m);

}  // namespace tumblex::game
