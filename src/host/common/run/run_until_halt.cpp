// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/run/run_until_halt.hpp"

#include "device/halt.hpp"

namespace tumblex::host {

// Only a Halt is turned into an ending; any other exception passes through. The tick is read after
// either ending.
RunEnd run_until_halt(device::Machine& machine, Program program) {
  RunEnd end;
  try {
    end.status = program(machine);
  } catch (const device::Halt& halt) {
    end.status = halt.status;
    end.report = halt.message;
    end.halted = true;
  }
  end.tick = machine.tick();
  return end;
}

}  // namespace tumblex::host
