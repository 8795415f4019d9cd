// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tumblex::device {

// One part of a tune: a note (hz > 0) or a silence (hz 0), in fast ticks.
struct TunePart {
  int hz = 0;
  std::uint32_t fast_ticks = 0;
};

// The notes and silences of a tune text, in order. Fixed capacity: no allocation.
struct Tune {
  static constexpr std::size_t kCapacity = 256;
  std::array<TunePart, kCapacity> parts{};
  std::size_t size = 0;
};

// Reads the tune notation: O n (octave 0-6), T n (tempo), L n (length), the
// notes A-G with # or + for a sharp; letters are case-free, spaces ignored.
// Returns false on anything else (an illegal call for the caller).
bool parse_tune(std::string_view text, Tune& out);

// Octave-6 frequency of a semitone (0 = C .. 11 = B), divided down to octave n,
// to the nearest hertz with a half going up.
int note_frequency(int semitone, int octave);

// A part of p units lasts p + floor(p/2) fast ticks.
constexpr std::uint32_t fast_ticks_of_units(std::uint32_t p) {
  return p + p / 2;
}

}  // namespace tumblex::device
