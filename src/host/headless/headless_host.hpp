// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "device/host.hpp"
#include "host/common/keys/script_keys.hpp"
#include "host/common/recordings/key_script.hpp"

namespace tumblex::host {

// Runs the program under virtual time alone, as fast as the machine allows,
// pressing the keys of a script when they fall due. The run's outputs stand in
// front of it (RunOutputs::host).
class HeadlessHost : public device::Host {
 public:
  explicit HeadlessHost(const KeyScript& script) : keys_(script) {}

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  device::Time wait_for_press(device::Machine& machine, device::Time now) override;

 private:
  ScriptKeys keys_;
};

}  // namespace tumblex::host
