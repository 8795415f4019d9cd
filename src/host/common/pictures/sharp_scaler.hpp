// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tumblex::host {

// The sharp-bilinear picture: the 320 x 200 indexed screen widened by nearest
// neighbour to whole steps (step_w x step_h, multiples of 320 and 200), then that
// smoothed linearly to the picture's w x h, with the arithmetic of SDL's
// software stretch as its SIMD form does it (7-bit weights, down first, then
// across, the sum down kept whole until the end; each byte of a pixel on its
// own), so it gives the very pixels the software renderer gave.
// Pixels are 32-bit words blended byte by byte: the palette may be packed in
// any byte order. Knows nothing of any window.
//
// Drawing is incremental: a draw widens again only the stretches of each screen
// row that changed since the last (once each, the picture rows that copy it
// copying that one), writes only the picture rows and columns that come from
// them, and blends only the picture rows that fall between two screen rows.
// Planned for a size once; drawing allocates nothing.
class SharpScaler {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;

  // Rows [first, end), columns [left, right) of the picture.
  struct Band {
    int first = 0;
    int end = 0;
    int left = 0;
    int right = 0;
  };

  SharpScaler();

  // Plans a picture of w x h from whole steps of step_w x step_h. The screen
  // taken last is kept.
  void plan(int w, int h, int step_w, int step_h);
  int width() const { return w_; }
  int height() const { return h_; }

  // Takes the screen (kWidth x kHeight palette indices) to draw through `palette`
  // (256 words), keeping its own copy: what changed since the screen taken before
  // is found and kept, and the next draw draws it. (A screen taken twice before a
  // draw makes that draw whole.)
  void take(const std::uint8_t* screen, const std::uint32_t* palette);
  // Draws the screen taken into `out` (rows `pitch` words apart): every row with
  // `all` (or the first draw after plan or a new palette), else only what changed.
  // Returns the bands of picture rows written, valid until the next call.
  std::span<const Band> draw(std::uint32_t* out, std::ptrdiff_t pitch, bool all = false);
  // Takes the screen and draws it.
  std::span<const Band> draw(const std::uint8_t* screen, const std::uint32_t* palette,
                             std::uint32_t* out, std::ptrdiff_t pitch, bool all = false) {
    take(screen, palette);
    return draw(out, pitch, all);
  }

 private:
  // A row or column of the picture: from screen row/column `a` (weight 128 - f)
  // and `b` (weight f), f in 0..128 sevenths; f = 0 is a plain copy of `a`.
  struct Tap {
    int a = 0;
    int b = 0;
    int f = 0;
  };
  // Across, in runs: `count` copies of screen column `a`, or one blend of a and
  // b; `at` is the picture column the run begins at.
  struct Run {
    int a = 0;
    int b = 0;
    int f = 0;
    int count = 0;
    int at = 0;
  };
  // Screen columns [left, right) of a row.
  struct Span {
    int left = 0;
    int right = 0;
  };
  // Runs [first, end) of a picture row across from a screen row's pixels; a
  // blend of two screen rows also needs the unrounded sums down.
  void widen(const std::uint32_t* source, const std::uint64_t* sums, std::uint32_t* row, int first,
             int end) const;
  // Finds where screen row y changed and keeps its new pixels.
  void find_changes(const std::uint8_t* row, int y);
  // Draws picture row y over screen columns `span`; false when that writes nothing.
  bool draw_row(int y, Span span, std::uint32_t* out, std::ptrdiff_t pitch, Span& written);

  int w_ = 0;
  int h_ = 0;
  std::vector<Tap> rows_;
  std::vector<Run> runs_;
  std::vector<int>
      source_column_;           // per picture column: the screen column it copies (or blends from)
  std::vector<int> blends_;     // the runs that blend across, in order
  std::vector<int> first_run_;  // per screen column x: the first run that reads x or later
  std::vector<int> end_run_;    // per screen column x: the first run that reads only x or later
  bool blends_across_ = false;  // some runs blend two screen columns
  // The changed stretches of each screen row since the last draw, in order.
  static constexpr int kSpansPerRow = 16;
  std::array<std::array<Span, kSpansPerRow>, kHeight> changed_{};
  std::array<int, kHeight> changed_count_{};
  std::vector<int> first_copy_;      // per screen row: the first picture row that copies it, or -1
  std::vector<std::uint8_t> last_;   // the screen taken last
  std::vector<std::uint32_t> line_;  // a screen row through the palette
  std::vector<std::uint64_t> sums_;  // sums down of two screen rows, 16 bits a byte
  std::vector<std::uint32_t> palette_;  // of the screen taken last
  std::vector<Band> bands_;
  bool whole_ = true;   // the next draw draws every row (a plan, a palette, changes not drawn)
  bool taken_ = false;  // a screen was taken since the last draw
};

// Blends two pixels byte by byte: ((128 - f) x a + f x b) / 128, rounded down.
inline std::uint32_t blend_pixels(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 128 - f;
  const std::uint32_t even = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 7) & 0x00FF00FFu;
  const std::uint32_t odd =
      ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 7) & 0x00FF00FFu;
  return even | (odd << 8);
}

}  // namespace tumblex::host
