// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/decimal_number.hpp"

namespace tumblex::host {

// `value` is written only on ok.
Decimal read_decimal(std::string_view text, std::uint64_t largest, std::uint64_t& value) {
  if (text.empty()) return Decimal::not_whole;
  for (const char c : text)
    if (c < '0' || c > '9') return Decimal::not_whole;
  std::uint64_t v = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests v * 10 + digit > largest without computing it. With largest 255 and v = 25, digit 6
    // gives (255 - 6) / 10 = 24, so 256 is refused; digit 5 gives 25 and passes.
    if (digit > largest || v > (largest - digit) / 10) return Decimal::too_large;  // no overflow
    v = v * 10 + digit;
  }
  value = v;
  return Decimal::ok;
}

}  // namespace tumblex::host
