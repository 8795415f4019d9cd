// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/keys/script_keys.hpp"

#include <algorithm>

#include "device/halt.hpp"
#include "host/common/run/stop_record.hpp"

namespace tumblex::host {

using device::Time;

Time ScriptKeys::due(const ScriptEvent& e) const {
  return device::start_of_tick(script_.start + e.tick);
}

bool ScriptKeys::past_end(Time t) const {
  return script_.end && device::tick_of(t) - script_.start > *script_.end;
}

void ScriptKeys::stop(device::Machine& machine, const char* reason) {
  write_stop_record(machine, reason);
  throw device::Halt{0, nullptr};
}

bool ScriptKeys::time_moves(device::Machine& machine, Time, Time to) {
  if (past_end(to)) stop(machine, "end");
  const std::size_t first = next_;
  while (next_ < script_.events.size() && due(script_.events[next_]) <= to)
    machine.press(script_.events[next_++].press);
  return next_ != first;
}

Time ScriptKeys::wait_for_press(device::Machine& machine, Time now) {
  // With an end tick, a wait that no key is left for lasts past it: a recording
  // of a session stopped in a wait ends there.
  if (next_ == script_.events.size()) stop(machine, script_.end ? "end" : "keys");
  const ScriptEvent& e = script_.events[next_];
  const Time at = std::max(now, due(e));
  if (past_end(at)) stop(machine, "end");
  ++next_;
  machine.press(e.press);
  return at;
}

}  // namespace tumblex::host
