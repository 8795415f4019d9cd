// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/decimal_number.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tumblex::host {
namespace {

// Runs a table of texts through the decimal reader, each with its own largest value: digits alone
// give a number or too_large, and an empty text, a sign, a space, a point or a prefix gives
// not_whole. The limit itself is allowed, and leading zeros do not count towards it.
TEST(DecimalNumber, DigitsAloneUpToTheLargest) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  const struct {
    const char* text;
    std::uint64_t largest;
    Decimal result;
    std::uint64_t value;
  } cases[] = {
      {"0", 10, Decimal::ok, 0},
      {"10", 10, Decimal::ok, 10},
      {"11", 10, Decimal::too_large, 0},
      {"0000000000000000000000000000000007", 10, Decimal::ok, 7},
      {"18446744073709551615", kMost, Decimal::ok, kMost},
      {"18446744073709551616", kMost, Decimal::too_large, 0},
      {"99999999999999999999999999", kMost, Decimal::too_large, 0},
      {"5", 3, Decimal::too_large, 0},
      {"0", 0, Decimal::ok, 0},
      {"", 10, Decimal::not_whole, 0},
      {"-1", 10, Decimal::not_whole, 0},
      {"+1", 10, Decimal::not_whole, 0},
      {" 1", 10, Decimal::not_whole, 0},
      {"1 ", 10, Decimal::not_whole, 0},
      {"1.5", 10, Decimal::not_whole, 0},
      {"0x1", 10, Decimal::not_whole, 0},
  };
  for (const auto& c : cases) {
    // Differs from every expected value, so the cases that expect 0 pass only if the reader stores
    // it. After a refusal the value is not checked.
    std::uint64_t v = 12345;
    EXPECT_EQ(read_decimal(c.text, c.largest, v), c.result) << c.text;
    if (c.result == Decimal::ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // The same rule for a narrower type: the limit 7680 is accepted, one more is not.
  int small = 0;
  EXPECT_TRUE(read_decimal_as("7680", 7680, small));
  EXPECT_EQ(small, 7680);
  EXPECT_FALSE(read_decimal_as("7681", 7680, small));
}

}  // namespace
}  // namespace tumblex::host
