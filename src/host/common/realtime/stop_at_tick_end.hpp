// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <exception>
#include <string_view>

#include "device/host.hpp"
#include "device/machine.hpp"
#include "host/common/run/forwarding_host.hpp"

namespace tumblex::host {

// A live session stopped from outside (the window closed, a signal, the page
// leaving it) stops here as its recording replays: the rest of the tick runs at
// once with no more presses, and the run ends where time would move past it or
// at the next wait for a key, with the same "stop" record; what the live host
// threw is thrown then. The recording ends with `end TICK` (end_tick) and
// replays to the very trace the session made.
class StopAtTickEnd final : public ForwardingHost {
 public:
  // Whether what the live host threw asks the run to stop.
  using StopTest = bool (*)(const std::exception_ptr&);
  // A Halt with status 0 and no report: a stop, not an illegal call.
  static bool is_halt_stop(const std::exception_ptr& thrown);

  explicit StopAtTickEnd(device::Host& live, StopTest is_stop = &is_halt_stop)
      : ForwardingHost(live), is_stop_(is_stop) {}

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  device::Time wait_for_press(device::Machine& machine, device::Time now) override;

  // Whether the session was stopped, and the tick (from the start of the run) it ended in.
  bool stopped() const { return stopped_; }
  long long end_tick() const { return end_tick_; }

 private:
  [[noreturn]] void stop(device::Machine& machine, const char* reason);
  void live_stops();

  StopTest is_stop_;
  std::exception_ptr stop_;  // what the live host threw, thrown again at the end
  bool stopped_ = false;
  long long end_tick_ = 0;
};

}  // namespace tumblex::host
