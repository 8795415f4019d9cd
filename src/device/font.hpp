// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace tumblex::device {

// One glyph: 8 rows top to bottom; in each row bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// Glyphs for character codes 0..255; codes outside 32..126 are blank.
const std::array<Glyph, 256>& font_8x8();

// The same glyphs as 64 pixels, row by row, each 0xFF where lit and 0 where
// not: a cell is painted with a mask and its ink, two rows a register.
struct alignas(16) GlyphPixels {
  std::array<std::uint8_t, 64> pixels;
};
const std::array<GlyphPixels, 256>& font_8x8_pixels();

}  // namespace tumblex::device
