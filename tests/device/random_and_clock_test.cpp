// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "device/random.hpp"
#include "device/virtual_time.hpp"

namespace tumblex::device {
namespace {

TEST(Random, FirstNumbersFromTheStartState) {
  Random r;
  std::uint32_t s = 327680;
  for (int i = 0; i < 5; ++i) {
    s = static_cast<std::uint32_t>((std::uint64_t{s} * 16598013 + 12820163) % 16777216);
    EXPECT_EQ(r.next(), static_cast<float>(s) / 16777216.0f);
    EXPECT_EQ(r.state(), s);
  }
  Random fresh;
  const float first = fresh.next();
  EXPECT_EQ(fresh.state(), 11837123u);  // (327680 * 16598013 + 12820163) mod 2^24
  EXPECT_EQ(first, 11837123.0f / 16777216.0f);
  EXPECT_LT(first, 1.0f);
}

TEST(Random, SeedingReplacesBits8To23AndKeepsTheLowByte) {
  struct Case {
    double v;
    std::uint32_t expected;  // from 327680 (0x050000): low byte 0x00
  } cases[] = {
      // 1.0 = 0x3FF0000000000000: 0x3FF0 ^ 0x0000 = 0x3FF0.
      {1.0, 0x3FF000},
      // 0.5 = 0x3FE0000000000000.
      {0.5, 0x3FE000},
      // 12345.67 = 0x40C81CD5C28F5C29: 0x40C8 ^ 0x1CD5 = 0x5C1D.
      {12345.67, 0x5C1D00},
      {0.0, 0x000000},
  };
  for (const auto& c : cases) {
    Random r;
    r.seed(c.v);
    EXPECT_EQ(r.state(), c.expected) << c.v;
  }
  Random r;
  r.next();  // state 0xB49EC3: the low byte 0xC3 survives a seed
  r.seed(1.0);
  EXPECT_EQ(r.state(), 0x3FF0C3u);
}

TEST(Clock, TicksToSecondsSinceMidnight) {
  struct Case {
    std::uint64_t tick;
    float seconds;
  } cases[] = {
      {0, 0.0f},
      {1, 0.05f},            // 5.49 centiseconds, floored
      {2, 0.1f},             // 10.98
      {18, 0.98f},           // 98.86
      {1573039, 86399.94f},  // the last tick of the day
      {1573040, 0.0f},       // the count wraps at midnight
      {1573040 + 1, 0.05f},
      {786520, 43200.0f},  // noon
  };
  for (const auto& c : cases) EXPECT_EQ(clock_seconds_of_tick(c.tick), c.seconds) << c.tick;
  // Successive readings differ by 0.05 or 0.06 s.
  for (std::uint64_t n = 1000; n < 1100; ++n) {
    const auto step = centiseconds_of_tick(n + 1) - centiseconds_of_tick(n);
    EXPECT_TRUE(step == 5 || step == 6) << n;
  }
}

TEST(Clock, TheTickOfATimeOfDay) {
  struct Case {
    double seconds;
    std::uint64_t tick;
  } cases[] = {
      {0.0, 0},
      {0.0549, 0},  // a tick is 65536 / 1193182 s
      {0.0550, 1},
      {1.0, 18},
      {3600.0, 65543},  // 3600 x 1193182 / 65536 = 65543.46
      {43200.0, 786521},
      {86399.8, 1573039},   // the last tick of the day
      {86399.99, 1573039},  // the day has 1573040 ticks: 0.16 s of it is left over
      {86400.0, 1573039},   // a leap second stays within the day
      {-1.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tick_of_day(c.seconds), c.tick) << c.seconds;
}

}  // namespace
}  // namespace tumblex::device
