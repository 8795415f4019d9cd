// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/video/yuv_scaler.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tumblex::host {
namespace {

// BT.709, limited range: 219 steps of Y' and 224 of Cb and Cr over 255.
std::uint32_t yuv_of(const device::Rgb& c) {
  // Packs Y' into the lowest byte, Cb into the next and Cr into the third. White gives a luma of
  // 255, so Y' is 235 and both colour values are 128.
  const double r = c.r, g = c.g, b = c.b;
  const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v)); };
  return byte(16 + luma * 219 / 255) | byte(128 + (b - luma) / 1.8556 * 224 / 255) << 8 |
         byte(128 + (r - luma) / 1.5748 * 224 / 255) << 16;
}

}  // namespace

int sharp_step(int size, int screen) {
  // For 1080 over 200 this is 5 * 200 = 1000; a size below the screen's still gives one whole
  // screen.
  return std::max(1, size / screen) * screen;
}

YuvScaler::YuvScaler(int w, int h, const device::Palette& palette)
    : w_(w), h_(h), picture_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
  for (std::size_t i = 0; i < palette.size(); ++i) palette_[i] = yuv_of(palette[i]);
  scaler_.plan(w, h, sharp_step(w, device::kScreenWidth), sharp_step(h, device::kScreenHeight));
  // Generous: a screen pixel reaches its own picture pixels and two more each way.
  constexpr int kRows = device::kScreenHeight, kColumns = device::kScreenWidth;
  // One range of screen rows for each pair of picture rows. With h = 400, rows 100 and 101 look at
  // screen rows 49 to 52.
  for (int j = 0; j < h; j += 2)
    reach_.emplace_back(std::clamp((j - 2) * kRows / h, 0, kRows - 1),
                        std::clamp((j + 4) * kRows / h, 0, kRows - 1));
  for (int c = 0; c < kPieces; ++c) {
    // Edges are widened to even columns, 37 to 36 on the left and 41 to 42 on the right, so that
    // no pair sharing one colour sample is split.
    begin_[c] = std::max(0, c * kPiece * w / kColumns - 2) & ~1;
    end_[c] = std::min(w, ((((c + 1) * kPiece * w + kColumns - 1) / kColumns + 2) + 1) & ~1);
  }
}

void YuvScaler::scale(const device::Pixels& screen, const YuvPlanes& out) {
  constexpr int kRows = device::kScreenHeight, kColumns = device::kScreenWidth;
  // One mask per screen row, with bit c set when piece c differs from the last screen. The first
  // call marks every piece.
  std::array<Mask, kRows> changed{};
  for (int r = 0; r < kRows; ++r) {
    const std::uint8_t* now = screen.data() + r * kColumns;
    const std::uint8_t* was = last_.data() + r * kColumns;
    if (!first_ && std::memcmp(now, was, kColumns) == 0) continue;
    for (int c = 0; c < kPieces; ++c)
      if (first_ || std::memcmp(now + c * kPiece, was + c * kPiece, kPiece) != 0)
        changed[r] |= Mask{1} << c;
  }
  first_ = false;
  last_ = screen;
  // The whole picture is redrawn; the masks only save the conversion into planes below.
  scaler_.draw(screen.data(), palette_.data(), picture_.data(), w_);

  // Rows are taken in pairs because one Cb and Cr row covers two of them, so w_ and h_ must be
  // even.
  for (int j = 0; j < h_; j += 2) {
    const auto [first, last] = reach_[static_cast<std::size_t>(j / 2)];
    Mask m = 0;
    for (int r = first; r <= last; ++r) m |= changed[r];
    // Skipped parts keep what `out` already holds, so the caller must pass planes that still
    // contain the last picture.
    if (m == 0) continue;
    const std::uint32_t* __restrict p0 = picture_.data() + static_cast<std::ptrdiff_t>(j) * w_;
    const std::uint32_t* __restrict p1 = p0 + w_;
    std::uint8_t* __restrict y0 = out.y + static_cast<std::ptrdiff_t>(j) * out.y_stride;
    std::uint8_t* __restrict y1 = y0 + out.y_stride;
    std::uint8_t* __restrict u = out.u + static_cast<std::ptrdiff_t>(j / 2) * out.u_stride;
    std::uint8_t* __restrict v = out.v + static_cast<std::ptrdiff_t>(j / 2) * out.v_stride;
    for (int c = 0; c < kPieces; ++c) {
      if ((m & (Mask{1} << c)) == 0) continue;
      // Pieces next to each other share a few columns: converted twice, the same.
      const int left = begin_[c], right = end_[c];
      for (int i = left; i < right; ++i) {
        y0[i] = static_cast<std::uint8_t>(p0[i]);
        y1[i] = static_cast<std::uint8_t>(p1[i]);
      }
      for (int i = left; i < right; i += 2) {
        // Cb and Cr of four pixels summed at once, each in its own 16-bit lane.
        const auto lanes = [](std::uint32_t x) { return ((x >> 8) & 0xFFu) | (x & 0xFF0000u); };
        // The added 2 in each lane rounds the division by four: 100, 101, 101 and 101 sum to 403,
        // and 405 >> 2 is 101. A lane reaches at most 1022, so nothing carries into its neighbour.
        const std::uint32_t sum =
            lanes(p0[i]) + lanes(p0[i + 1]) + lanes(p1[i]) + lanes(p1[i + 1]) + 0x20002u;
        u[i / 2] = static_cast<std::uint8_t>((sum >> 2) & 0xFF);
        v[i / 2] = static_cast<std::uint8_t>((sum >> 18) & 0xFF);
      }
    }
  }
}

}  // namespace tumblex::host
