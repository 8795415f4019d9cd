#pragma once
#include <cmath>

namespace tumblex::device {

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values far outside any screen or frequency range are clamped first so the
// conversion to int stays defined.
inline int round_half_even(double v) {
  constexpr double kLimit = 1e9;
  if (!(v > -kLimit)) v = -kLimit;  // also catches NaN
  if (v > kLimit) v = kLimit;
  double r = std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
  return static_cast<int>(r);
}

// Largest whole number not above v.
inline double floor_whole(double v) { return std::floor(v); }

}  // namespace tumblex::device
