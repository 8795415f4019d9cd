// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "device/machine.hpp"

namespace tumblex::app {

// Runs the game on a machine until it ends or a Halt stops it, and prints the
// machine's report (an illegal call) on standard error. Returns the exit status.
int play_game(device::Machine& machine);

// "tumblex: message" on standard error; returns status.
int fail(const std::string& message, int status);

}  // namespace tumblex::app
