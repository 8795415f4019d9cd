// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/headless/headless_host.hpp"

#include "device/machine.hpp"

namespace tumblex::host {

// Both calls go to the same ScriptKeys, so time passing and waiting for a press draw on one shared
// script state.
void HeadlessHost::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  keys_.time_moves(machine, from, to);
}

device::Time HeadlessHost::wait_for_press(device::Machine& machine, device::Time now) {
  return keys_.wait_for_press(machine, now);
}

}  // namespace tumblex::host
