#include "device/random.hpp"

#include <bit>

namespace tumblex::device {

void Random::seed(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
  state_ = (state_ & 0xFF) | (mixed << 8);
}

}  // namespace tumblex::device
