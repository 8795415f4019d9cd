// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "device/machine.hpp"

namespace tumblex::host {

// The program a machine runs, from its start to its exit status. The hosts know
// it only by this: the app hands them the game's.
using Program = int (*)(device::Machine&);

// How a run ended.
struct RunEnd {
  int status = 0;
  // The machine's report when an illegal call ended the run, else nothing.
  const char* report = nullptr;
  // A Halt ended the run (a host stopped it, or an illegal call), not the program.
  bool halted = false;
  // The tick, counted from the start of the run, at which it ended.
  long long tick = 0;
};

// Runs the program on the machine until it returns or a Halt stops it.
RunEnd run_until_halt(device::Machine& machine, Program program);

}  // namespace tumblex::host
