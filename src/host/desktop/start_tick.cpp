#include "host/desktop/start_tick.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "device/virtual_time.hpp"
#include "host/desktop/local_time.hpp"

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
  const std::tm local = local_time(now.tv_sec);
  const double seconds = (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec +
                         static_cast<double>(now.tv_nsec) * 1e-9;
  return tick_of_day(seconds);
}

}  // namespace tumblex::host
