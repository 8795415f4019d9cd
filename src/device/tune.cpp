// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/tune.hpp"

namespace tumblex::device {
namespace {

// Turns a tune text into tones and silences timed in fast ticks. One pass over the text carries
// octave, tempo and length from command to command, and each note letter goes through the two
// tables and note_frequency into a tone and a silence. Parts are stored as they are read, so a
// refused text leaves the earlier ones in the output.
constexpr int kOctave6[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                              5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of each letter A..G within the octave starting at C.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Adding half the divisor before the shift rounds halves up: C sharp in octave 5 is (4435 + 1) >>
// 1 = 2218. Octave 6 returns early, as its rounding shift would be by -1.
int note_frequency(int semitone, int octave) {
  const int shift = 6 - octave;
  const int f6 = kOctave6[semitone];
  if (shift <= 0) return f6;
  return (f6 + (1 << (shift - 1))) >> shift;
}

bool parse_tune(std::string_view text, Tune& out) {
  out.size = 0;
  int octave = 4, tempo = 120, length = 4;
  std::size_t i = 0;
  auto number = [&](int& value, int lo, int hi) {
    if (i >= text.size() || !is_digit(text[i])) return false;
    long v = 0;
    while (i < text.size() && is_digit(text[i])) {
      v = v * 10 + (text[i++] - '0');
      // Tested at each digit, so a long run of digits stops before v can overflow.
      if (v > hi) return false;
    }
    if (v < lo) return false;
    value = static_cast<int>(v);
    return true;
  };
  auto add = [&](int hz, std::uint32_t units) {
    if (out.size == Tune::kCapacity) return false;
    out.parts[out.size++] = {hz, fast_ticks_of_units(units)};
    return true;
  };
  while (i < text.size()) {
    const char c = lower(text[i++]);
    if (c == ' ') continue;
    if (c == 'o') {
      if (!number(octave, 0, 6)) return false;
    } else if (c == 't') {
      if (!number(tempo, 32, 255)) return false;
    } else if (c == 'l') {
      if (!number(length, 1, 64)) return false;
    } else if (c >= 'a' && c <= 'g') {
      int semitone = kLetterSemitone[c - 'a'];
      int note_octave = octave;
      if (i < text.size() && (text[i] == '#' || text[i] == '+')) {
        ++i;
        // B sharp becomes C of the next octave, which the test below refuses from octave 6.
        if (++semitone == 12) semitone = 0, ++note_octave;
      }
      if (note_octave > 6) return false;
      // Tempo 120 and length 4 give 200 units: 175 of tone and 25 of silence, or 262 and 37 fast
      // ticks.
      const auto units = static_cast<std::uint32_t>(96000 / (tempo * length));
      if (!add(note_frequency(semitone, note_octave), units * 7 / 8)) return false;
      if (!add(0, units / 8)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace tumblex::device
