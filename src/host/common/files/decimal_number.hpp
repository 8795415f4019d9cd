// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string_view>

namespace tumblex::host {

// A whole number as every reader of ours takes it: decimal digits alone (no sign,
// no spaces; leading zeros are fine), at most `largest`.
enum class Decimal { ok, not_whole, too_large };
Decimal read_decimal(std::string_view text, std::uint64_t largest, std::uint64_t& value);

// The same, for a reader that needs no reason: false unless ok.
template <typename Int>
bool read_decimal_as(std::string_view text, std::uint64_t largest, Int& value) {
  std::uint64_t v = 0;
  if (read_decimal(text, largest, v) != Decimal::ok) return false;
  value = static_cast<Int>(v);
  return true;
}

}  // namespace tumblex::host
