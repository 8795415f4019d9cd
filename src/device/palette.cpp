// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/palette.hpp"

namespace tumblex::device {
namespace {

struct Dac {
  int r, g, b;  // 6-bit DAC levels, 0..63
};

// The hue wheel of the colour block: 24 steps around blue, magenta, red,
// yellow, green and cyan, through the five levels lo = step[0] .. step[4] = hi.
constexpr void hue_wheel(Dac* out, const int (&step)[5]) {
  const int lo = step[0], hi = step[4];
  int n = 0;
  for (int i = 0; i < 4; ++i) out[n++] = {step[i], lo, hi};  // blue -> magenta
  for (int i = 4; i > 0; --i) out[n++] = {hi, lo, step[i]};  // magenta -> red
  for (int i = 0; i < 4; ++i) out[n++] = {hi, step[i], lo};  // red -> yellow
  for (int i = 4; i > 0; --i) out[n++] = {step[i], hi, lo};  // yellow -> green
  for (int i = 0; i < 4; ++i) out[n++] = {lo, hi, step[i]};  // green -> cyan
  for (int i = 4; i > 0; --i) out[n++] = {lo, step[i], hi};  // cyan -> blue
}

constexpr std::uint8_t to_8bit(int v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

constexpr Palette make_palette() {
  Dac dac[256]{};
  // The sixteen text-mode colours.
  const Dac base[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) dac[i] = base[i];
  // A grey ramp.
  const int grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {grey[i], grey[i], grey[i]};
  // Three brightnesses, each in three saturations; 248..255 stay black.
  const int levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                            {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                            {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int b = 0; b < 9; ++b) hue_wheel(dac + 32 + 24 * b, levels[b]);
  Palette p{};
  for (int i = 0; i < 256; ++i) p[i] = {to_8bit(dac[i].r), to_8bit(dac[i].g), to_8bit(dac[i].b)};
  return p;
}

constexpr Palette kPalette = make_palette();

static_assert(kPalette[0] == Rgb{0, 0, 0});
static_assert(kPalette[15] == Rgb{255, 255, 255});
static_assert(kPalette[255] == Rgb{0, 0, 0});

}  // namespace

const Palette& default_palette() {
  return kPalette;
}

}  // namespace tumblex::device
