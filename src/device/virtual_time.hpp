// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tumblex::device {

// Virtual time counts timer periods (1/1193182 s) from midnight of the start day.
using Time = std::uint64_t;

inline constexpr Time kPeriodsPerTick = 65536;     // one BIOS timer tick
inline constexpr Time kPeriodsPerFastTick = 2048;  // the timer while tones play
inline constexpr std::uint64_t kTicksPerDay = 1573040;
inline constexpr std::int64_t kPeriodsPerSecond = 1193182;

constexpr std::uint64_t tick_of(Time t) {
  return t / kPeriodsPerTick;
}
constexpr Time start_of_tick(std::uint64_t n) {
  return n * kPeriodsPerTick;
}

// The tick of a time of day: floor(seconds since midnight x 1193182 / 65536),
// below the ticks of a whole day (a leap second stays in the day's last tick).
inline std::uint64_t tick_of_day(double seconds_since_midnight) {
  const double ticks =
      std::floor(std::max(0.0, seconds_since_midnight) * static_cast<double>(kPeriodsPerSecond) /
                 static_cast<double>(kPeriodsPerTick));
  return std::min(static_cast<std::uint64_t>(ticks), kTicksPerDay - 1);
}

// Hundredths of a second since midnight shown by the clock during tick n.
constexpr std::uint32_t centiseconds_of_tick(std::uint64_t n) {
  const std::uint64_t m = n % kTicksPerDay;
  return static_cast<std::uint32_t>(m * 8640000u / kTicksPerDay);
}

// The clock reading, seconds since midnight as a single:
// (((h*60 + min)*60 + sec)*100 + hundredths) / 100, which is centiseconds / 100.
inline float clock_seconds_of_tick(std::uint64_t n) {
  return static_cast<float>(centiseconds_of_tick(n)) / 100.0f;
}

}  // namespace tumblex::device
