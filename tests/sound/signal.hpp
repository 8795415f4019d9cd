// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Measurements of rendered sound for the tests.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "device/host.hpp"
#include "host/sound/speaker_synth.hpp"

namespace tumblex::sound_test {

inline constexpr double kRate = 48000.0;
inline constexpr double kPeriodsPerSample = 1193182.0 / 48000.0;

// Virtual time of `ms` milliseconds, in timer periods.
constexpr device::Time ms(double ms) {
  return static_cast<device::Time>(ms * 1193.182 + 0.5);
}

// The frequency the speaker makes for a requested whole hz.
inline double speaker_hz(int hz) {
  return 1193180.0 / (1193180 / hz);
}

using Samples = std::vector<std::int16_t>;

// All parts added first, then one render of `count` samples from `origin`.
inline Samples render(const std::vector<device::SoundPart>& parts, device::Time origin,
                      std::size_t count, double volume = 0.5) {
  host::SpeakerSynth synth(volume);
  synth.start_at(origin);
  for (const auto& p : parts) synth.add(p);
  Samples out(count);
  synth.render(out.data(), out.size());
  return out;
}

// Times (in samples, interpolated) where the signal rises through zero in [from, to).
inline std::vector<double> rising_crossings(const Samples& s, std::size_t from, std::size_t to) {
  std::vector<double> at;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) at.push_back(i - 1 + s[i - 1] / double(s[i - 1] - s[i]));
  return at;
}

// The signal between samples, by windowed-sinc interpolation over 64 samples:
// exact enough for a signal band-limited below 20 kHz.
inline double value_at(const Samples& s, double t) {
  const int half = 32;
  const auto centre = static_cast<long>(std::floor(t));
  double sum = 0.0;
  for (long k = std::max(0L, centre - half + 1); k <= centre + half && k < long(s.size()); ++k) {
    const double x = t - k;
    const double u = 2.0 * std::numbers::pi * (x + half) / (2 * half);
    const double w =
        0.35875 - 0.48829 * std::cos(u) + 0.14128 * std::cos(2 * u) - 0.01168 * std::cos(3 * u);
    sum += s[k] * w * (x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x));
  }
  return sum;
}

// Rising zero crossings in [from, to) found on the interpolated signal.
inline std::vector<double> exact_rising_crossings(const Samples& s, std::size_t from,
                                                  std::size_t to) {
  std::vector<double> at = rising_crossings(s, from, to);
  for (double& t : at) {
    double lo = std::floor(t), hi = lo + 1.0;
    for (int i = 0; i < 30; ++i) {
      const double mid = (lo + hi) / 2;
      (value_at(s, mid) < 0.0 ? lo : hi) = mid;
    }
    t = lo;
  }
  return at;
}

// Frequency from the rising zero crossings in [from, to).
inline double measured_hz(const Samples& s, std::size_t from, std::size_t to) {
  const auto at = rising_crossings(s, from, to);
  if (at.size() < 2) return 0.0;
  return (at.size() - 1) * kRate / (at.back() - at.front());
}

inline int peak(const Samples& s, std::size_t from, std::size_t to) {
  int p = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(int{s[i]}));
  return p;
}

// Power in each frequency bin of `n` (a power of two) samples from `from`, Blackman-Harris
// windowed.
inline std::vector<double> bin_powers(const Samples& s, std::size_t from, std::size_t n) {
  std::vector<std::complex<double>> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = 2.0 * std::numbers::pi * i / n;
    const double w =
        0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    x[i] = w * s[from + i];
  }
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const auto step = std::polar(1.0, -2.0 * std::numbers::pi / len);
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto a = x[i + k], b = x[i + k + len / 2] * w;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
  std::vector<double> power(n / 2);
  for (std::size_t i = 0; i < n / 2; ++i) power[i] = std::norm(x[i]);
  return power;
}

}  // namespace tumblex::sound_test
