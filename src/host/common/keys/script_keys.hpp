// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>

#include "device/machine.hpp"
#include "host/common/keys/key_source.hpp"
#include "host/common/recordings/key_script.hpp"

namespace tumblex::host {

// Presses the keys of a script when they fall due under the time model: every
// event due by the time reached when time moves, and exactly one per wait.
// Stops the run (trace "stop", then Halt) at the script's end or when no event
// is left for a wait.
class ScriptKeys final : public KeySource {
 public:
  explicit ScriptKeys(const KeyScript& script) : script_(script) {}

  bool time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  // Always the script's next key: a replay's waits never wait for the player.
  std::optional<device::Time> press_for_wait(device::Machine& machine, device::Time now) override {
    return wait_for_press(machine, now);
  }
  device::Time wait_for_press(device::Machine& machine, device::Time now);
  // The player's keys do not reach a replay.
  void player_pressed(const device::KeyPress&) override {}
  device::Time player_ends_wait(device::Machine&, const RealTimePacer&, device::Time now, double,
                                const device::KeyPress&) override {
    return now;
  }

 private:
  device::Time due(const ScriptEvent& e) const;
  bool past_end(device::Time t) const;
  [[noreturn]] void stop(device::Machine& machine, const char* reason);

  const KeyScript& script_;
  std::size_t next_ = 0;
};

}  // namespace tumblex::host
