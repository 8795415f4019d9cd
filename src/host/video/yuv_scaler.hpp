// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "device/display.hpp"
#include "device/palette.hpp"
#include "host/common/pictures/sharp_scaler.hpp"

namespace tumblex::host {

// Planes of a Y'CbCr 4:2:0 picture: Y' at w x h, Cb and Cr at w / 2 x h / 2.
struct YuvPlanes {
  std::uint8_t* y = nullptr;
  std::uint8_t* u = nullptr;
  std::uint8_t* v = nullptr;
  int y_stride = 0;
  int u_stride = 0;
  int v_stride = 0;
};

// The steps of the sharp-bilinear picture of w x h, as the window takes them: the
// largest whole multiples of the screen that fit, at least one.
int sharp_step(int size, int screen);

// The screen scaled as the window scales it (SharpScaler), in limited-range BT.709
// Y'CbCr 4:2:0, w and h even. The scaler's blending is linear byte by byte, and so
// is the colour conversion: the palette goes in as Y', Cb and Cr, and chroma is
// the mean of each 2 x 2 block. Only what a changed piece of the screen reaches is
// converted again: the planes must hold the picture of the last call.
class YuvScaler {
 public:
  YuvScaler(int w, int h, const device::Palette& palette);

  void scale(const device::Pixels& screen, const YuvPlanes& out);

 private:
  // The screen is compared in pieces of a row this wide.
  static constexpr int kPiece = 16;
  static constexpr int kPieces = device::kScreenWidth / kPiece;
  using Mask = std::uint32_t;  // a bit per piece

  int w_;
  int h_;
  // Screen rows [first, last] that reach each pair of picture rows.
  std::vector<std::pair<int, int>> reach_;
  // Picture columns [begin, end) that each piece reaches, even-aligned.
  std::array<int, kPieces> begin_{}, end_{};
  device::Pixels last_{};
  bool first_ = true;
  SharpScaler scaler_;
  std::array<std::uint32_t, 256> palette_{};  // Y' | Cb << 8 | Cr << 16
  std::vector<std::uint32_t> picture_;        // the scaled picture, w x h
};

}  // namespace tumblex::host
