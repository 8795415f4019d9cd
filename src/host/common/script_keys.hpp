#pragma once
#include <cstddef>

#include "device/machine.hpp"
#include "host/common/key_script.hpp"

namespace tumblex::host {

// Presses the keys of a script when they fall due under the time model: every
// event due by the time reached when time moves, and exactly one per wait.
// Stops the run (trace "stop", then Halt) at the script's end or when no event
// is left for a wait.
class ScriptKeys {
 public:
  explicit ScriptKeys(const KeyScript& script) : script_(script) {}

  void time_moves(device::Machine& machine, device::Time to);
  device::Time wait_for_press(device::Machine& machine, device::Time now);

 private:
  device::Time due(const ScriptEvent& e) const;
  bool past_end(device::Time t) const;
  [[noreturn]] void stop(device::Machine& machine, const char* reason);

  const KeyScript& script_;
  std::size_t next_ = 0;
};

}  // namespace tumblex::host
