#pragma once
#include <cmath>

#include "game/game_machine.hpp"

namespace tumblex::game {

// floor(r * k) + offset with the next random number r; the product is floored as
// computed, before any reduction to single precision.
inline float random_whole(double k, float offset) {
  const double r = static_cast<double>(machine().random());
  return static_cast<float>(std::floor(r * k)) + offset;
}

}  // namespace tumblex::game
