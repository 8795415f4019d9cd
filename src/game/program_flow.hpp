// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "device/machine.hpp"

namespace tumblex::game {

// The whole program on a machine, from setting the display mode to the end of
// the credits screen, as a Game of its own. Returns the exit status.
int run_program(device::Machine& machine);

}  // namespace tumblex::game
