// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/start_tick.hpp"

#include <time.h>

#include "device/virtual_time.hpp"
#include "host/desktop/local_time.hpp"

namespace tumblex::host {

// Reads the wall clock once, makes local seconds since midnight with the nanoseconds as a
// fraction, so 01:02:03.5 gives 3723.5, and converts that through tick_of_day().
std::uint64_t local_start_tick() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::tm local = local_time(now.tv_sec);
  const double seconds = (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec +
                         static_cast<double>(now.tv_nsec) * 1e-9;
  return device::tick_of_day(seconds);
}

}  // namespace tumblex::host
