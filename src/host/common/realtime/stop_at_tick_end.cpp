// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/realtime/stop_at_tick_end.hpp"

#include "device/halt.hpp"
#include "host/common/run/stop_record.hpp"

namespace tumblex::host {

// Passes time moves and waits to the live host until it throws something the stop test accepts.
// That exception is kept, the live host gets no more of these calls, and the run goes on until a
// move into another tick or a wait, where it is rethrown.
bool StopAtTickEnd::is_halt_stop(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const device::Halt& halt) {
    return halt.status == 0 && halt.message == nullptr;
  } catch (...) {
    return false;
  }
}

void StopAtTickEnd::live_stops() {
  // Needs to run inside a catch handler, as current_exception is null elsewhere.
  std::exception_ptr thrown = std::current_exception();
  if (!is_stop_(thrown)) std::rethrow_exception(thrown);
  stop_ = thrown;
}

void StopAtTickEnd::stop(device::Machine& machine, const char* reason) {
  stopped_ = true;
  end_tick_ = machine.tick();
  write_stop_record(machine, reason);
  std::rethrow_exception(stop_);
}

void StopAtTickEnd::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  if (!stop_) {
    try {
      ForwardingHost::time_moves(machine, from, to);
      return;
    } catch (...) {
      live_stops();
    }
  }
  // The interrupted move comes here too; within one tick it returns as if completed.
  if (device::tick_of(to) != device::tick_of(from)) stop(machine, "end");
}

device::Time StopAtTickEnd::wait_for_press(device::Machine& machine, device::Time now) {
  if (!stop_) {
    try {
      return ForwardingHost::wait_for_press(machine, now);
    } catch (...) {
      live_stops();
    }
  }
  // As the recording's replay stops in a wait no key is left for: at its end.
  stop(machine, "end");
}

}  // namespace tumblex::host
