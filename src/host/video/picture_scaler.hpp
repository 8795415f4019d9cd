#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "device/display.hpp"
#include "device/palette.hpp"

namespace tumblex::host {

// One linear step between two source samples: weight / 256 of the second.
struct ScaleTap {
  int first = 0;
  int second = 0;
  int weight = 0;
};

// Where each of `out` pixels takes its value from `source` pixels, sharp bilinear:
// nearest neighbour to the largest whole multiple of `source` that fits (at
// least one), then one linear step, sampling pixel centres, clamped at the edges.
std::vector<ScaleTap> sharp_taps(int out, int source);

// The 320 x 200 screen as an RGB picture of w x h, sharp as the window shows it:
// nearest neighbour to the largest whole multiple of 320 x 200 that fits (at
// least one), then one linear step to w x h. Pure: the same screen gives the
// same picture; at 320 x 200 each pixel is exactly its palette colour.
class PictureScaler {
 public:
  PictureScaler(int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }
  // out: w x h pixels of R, G, B, row by row.
  void scale(const device::Pixels& screen, const device::Palette& palette,
             std::span<std::uint8_t> out);

 private:
  using Tap = ScaleTap;
  void widen(const std::uint8_t* row, const device::Palette& palette, std::uint16_t* wide) const;

  int w_;
  int h_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // Two screen rows widened to w (value * 256 per channel), and which rows they are.
  std::vector<std::uint16_t> wide_[2];
  int wide_row_[2] = {-1, -1};
};

}  // namespace tumblex::host
