// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace tumblex::device {

// The 24-bit linear congruential generator behind the game's random numbers.
class Random {
 public:
  static constexpr std::uint32_t kStartState = 327680;

  // The next number r, 0 <= r < 1.
  float next() {
    state_ = static_cast<std::uint32_t>((std::uint64_t{state_} * 16598013u + 12820163u) & kMask);
    return static_cast<float>(state_) / 16777216.0f;
  }
  // Bits 8..23 of the state become bits 48..63 XOR bits 32..47 of v's IEEE
  // double; bits 0..7 stay.
  void seed(double v);

  std::uint32_t state() const { return state_; }

 private:
  static constexpr std::uint32_t kMask = 0xFFFFFF;
  std::uint32_t state_ = kStartState;
};

}  // namespace tumblex::device
