// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build writes floats with shortest_float_chars: it must give
// exactly the text std::to_chars gives, which the native build uses.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "device/bit_cast.hpp"
#include "device/shortest_float.hpp"

namespace tumblex::device {
namespace {

// The reference text comes from std::to_chars without a format or precision, which gives the
// shortest text that reads back as the same float.
std::string standard_text(float v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  // to_chars writes no terminating zero, so the string is built from the range up to r.ptr.
  return std::string(buffer, r.ptr);
}

// A failed conversion is recorded here, but the helper still returns its text, so the caller's
// comparison runs too.
std::string shortest_text(float v) {
  char buffer[64];
  const auto r = shortest_float_chars(buffer, buffer + sizeof buffer, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buffer, r.ptr);
}

TEST(ShortestFloat, WritesWhatToCharsWrites) {
  const float edge[] = {0.0f,
                        -0.0f,
                        1.0f,
                        -1.0f,
                        0.1f,
                        0.04f,
                        0.3f,
                        0.65f,
                        1.2f,
                        -1.2f,
                        86398.0f,
                        1e7f,
                        1.5e7f,
                        16777216.0f,
                        1e10f,
                        3.4028235e38f,
                        1e-5f,
                        1.17549435e-38f,
                        1.4e-45f,
                        193.0f,
                        15.500001f,
                        123456.79f,
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()};
  for (float v : edge) EXPECT_EQ(shortest_text(v), standard_text(v)) << standard_text(v);
  // Powers of two (a narrower interval below) and a spread of every exponent.
  for (int e = -149; e <= 127; ++e) {
    // Each of these powers is exact in a float, from the smallest subnormal, 2^-149, to 2^127.
    const float v = std::ldexp(1.0f, e);
    EXPECT_EQ(shortest_text(v), standard_text(v)) << e;
  }
  std::uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, and the fixed start makes each run test the same bit
    // patterns.
    bits = bits * 1664525u + 1013904223u;
    const float v = device::bit_cast<float>(bits);
    // The table above already holds a quiet NaN; the other NaN patterns are left out of the
    // comparison.
    if (std::isnan(v)) continue;
    ASSERT_EQ(shortest_text(v), standard_text(v)) << std::hex << bits;
  }
}

TEST(ShortestFloat, ReportsABufferTooSmall) {
  char buffer[3];
  // 0.125 needs five characters and the buffer holds three. As with std::to_chars, failure returns
  // the end of the buffer in ptr.
  const auto r = shortest_float_chars(buffer, buffer + sizeof buffer, 0.125f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buffer + sizeof buffer);
}

}  // namespace
}  // namespace tumblex::device
