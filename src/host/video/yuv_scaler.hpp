#pragma once
#include <cstdint>
#include <vector>

#include "device/display.hpp"
#include "device/palette.hpp"
#include "host/video/picture_scaler.hpp"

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

// The screen scaled as PictureScaler scales it, straight to limited-range BT.709
// Y'CbCr 4:2:0 (chroma the mean of each 2 x 2 block), w and h even. Scaling and
// the colour conversion are both linear, so the palette is converted once and
// the scaling done on its values. Only what a changed part of the screen reaches
// is worked out again: the planes must hold the picture of the last call.
class YuvScaler {
 public:
  YuvScaler(int w, int h, const device::Palette& palette);

  void scale(const device::Pixels& screen, const YuvPlanes& out);

 private:
  // The screen is compared in pieces of a row this wide.
  static constexpr int kChunk = 16;
  static constexpr int kChunks = device::kScreenWidth / kChunk;
  using Mask = std::uint32_t;  // a bit per piece

  void widen(int row, Mask changed, const device::Pixels& screen);

  int w_;
  int h_;
  std::vector<ScaleTap> columns_;
  std::vector<ScaleTap> rows_;
  // The output columns [begin, end) that each piece reaches, even-aligned.
  int chunk_begin_[kChunks] = {};
  int chunk_end_[kChunks] = {};
  // The palette as Y', Cb and Cr, each * 256.
  std::vector<std::uint16_t> palette_y_, palette_u_, palette_v_;
  // Each screen row scaled across: Y' at w, Cb and Cr at w / 2.
  std::vector<std::uint8_t> wide_y_, wide_u_, wide_v_;
  device::Pixels last_{};
  bool first_ = true;
};

}  // namespace tumblex::host
