// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "device/machine.hpp"

namespace tumblex::host {

// The trace's record of a host stopping the run at the machine's tick: a script's
// end or its last key ("end", "keys"), a session stopped from outside.
inline void write_stop_record(device::Machine& machine, const char* reason) {
  auto& trace = machine.trace();
  if (trace.on()) trace.begin("stop").field("reason", reason).field("tick", machine.tick()).end();
}

}  // namespace tumblex::host
