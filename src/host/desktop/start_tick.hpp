#pragma once
#include <cstdint>

namespace tumblex::host {

// The timer tick of a time of day: floor(seconds since midnight x 1193182 / 65536),
// below the ticks of a whole day.
std::uint64_t tick_of_day(double seconds_since_midnight);

// The tick of the local time of day now, for a run that starts now.
std::uint64_t local_start_tick();

}  // namespace tumblex::host
