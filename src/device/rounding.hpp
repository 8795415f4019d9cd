#pragma once
#include <cmath>

namespace tumblex::device {

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Adding and taking away 1.5 * 2^52 rounds a double to a whole number in the
// default rounding mode (to nearest, ties to even), without a library call.
// Values far outside any screen or frequency range are clamped first so the
// conversion to int stays defined.
inline int round_half_even(double v) {
  constexpr double kLimit = 1e9;
  constexpr double kMagic = 6755399441055744.0;
  if (!(v > -kLimit)) v = -kLimit;  // also catches NaN
  if (v > kLimit) v = kLimit;
  // Without fast-math the compiler keeps both steps (they are not an identity).
  return static_cast<int>((v + kMagic) - kMagic);
}

}  // namespace tumblex::device
