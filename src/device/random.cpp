// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/random.hpp"

#include "device/bit_cast.hpp"

namespace tumblex::device {

// Keeps the low state byte, so the result depends on earlier draws; from kStartState, 1.0 gives
// 0x3FF000.
void Random::seed(double v) {
  const auto bits = device::bit_cast<std::uint64_t>(v);
  const auto mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
  state_ = (state_ & 0xFF) | (mixed << 8);
}

}  // namespace tumblex::device
