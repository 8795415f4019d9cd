#include "host/desktop/start_tick.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "device/virtual_time.hpp"

namespace tumblex::host {

std::uint64_t tick_of_day(double seconds_since_midnight) {
  const double ticks =
      std::floor(std::max(0.0, seconds_since_midnight) * device::kPeriodsPerSecond /
                 static_cast<double>(device::kPeriodsPerTick));
  return std::min(static_cast<std::uint64_t>(ticks), device::kTicksPerDay - 1);
}

std::uint64_t local_start_tick() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const double seconds = (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec +
                         static_cast<double>(now.tv_nsec) * 1e-9;
  return tick_of_day(seconds);
}

}  // namespace tumblex::host
