// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "device/virtual_time.hpp"

namespace tumblex::host {

// Ties virtual time to a monotonic real clock (seconds) for the hosts that play
// in real time: virtual time never runs ahead of real time, and after a stall
// (a suspended laptop, a debugger) it does not catch up in a burst of frames.
class RealTimePacer {
 public:
  // Real lateness beyond which a stall is forgotten instead of caught up.
  static constexpr double kMaxLag = 0.25;

  RealTimePacer(device::Time virtual_now, double real_now)
      : virtual_anchor_(virtual_now), real_anchor_(real_now) {}

  // The real time at which virtual time t is due.
  double real_due(device::Time t) const {
    return real_anchor_ + static_cast<double>(t - virtual_anchor_) / device::kPeriodsPerSecond;
  }
  // The virtual time (fractional periods) that real time r stands for.
  double virtual_at(double r) const {
    return static_cast<double>(virtual_anchor_) + (r - real_anchor_) * device::kPeriodsPerSecond;
  }
  // Virtual time has reached t at real time real_now; a host that was held up
  // re-anchors here so that the next frames keep their pace.
  void reached(device::Time t, double real_now) {
    if (real_now - real_due(t) > kMaxLag) rebase(t, real_now);
  }
  // The time of a key pressed during a wait: the start of the real-time tick of
  // the press, never before now. It leaves the anchor as it is: the host's
  // `reached` at the wait's end forgets a wait that outlasted a stall.
  device::Time press_time(device::Time now, double real_now) const {
    const double v = virtual_at(real_now);
    if (v <= static_cast<double>(now)) return now;
    const device::Time tick_start =
        device::start_of_tick(device::tick_of(static_cast<device::Time>(v)));
    return tick_start > now ? tick_start : now;
  }
  // Real time ran on `seconds` while virtual time stood still (a host pause):
  // everything still to come is due that much later.
  void shift(double seconds) { real_anchor_ += seconds; }
  void rebase(device::Time t, double real_now) {
    virtual_anchor_ = t;
    real_anchor_ = real_now;
  }

 private:
  device::Time virtual_anchor_;
  double real_anchor_;
};

}  // namespace tumblex::host
