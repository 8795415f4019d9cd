// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>

#include "device/sse2.hpp"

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

// Four coordinates at once, each as round_half_even would give it. On x86 one
// conversion instruction rounds all four in the default rounding mode.
struct Rounded4 {
  int a, b, c, d;
};

#if TUMBLEX_SSE2
// Four coordinates in a register, each rounded as round_half_even would.
inline __m128i round4_half_even(__m128 v) {
  constexpr float kLimit = 1e9f;
  v = _mm_max_ps(v, _mm_set1_ps(-kLimit));  // NaN takes the second operand: -kLimit
  v = _mm_min_ps(v, _mm_set1_ps(kLimit));
  return _mm_cvtps_epi32(v);
}
#endif

inline Rounded4 round4_half_even(float a, float b, float c, float d) {
#if TUMBLEX_SSE2
  constexpr float kLimit = 1e9f;
  __m128 v = _mm_set_ps(d, c, b, a);
  v = _mm_max_ps(v, _mm_set1_ps(-kLimit));  // NaN takes the second operand: -kLimit
  v = _mm_min_ps(v, _mm_set1_ps(kLimit));
  alignas(16) int out[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_cvtps_epi32(v));
  return {out[0], out[1], out[2], out[3]};
#else
  return {round_half_even(a), round_half_even(b), round_half_even(c), round_half_even(d)};
#endif
}

}  // namespace tumblex::device
