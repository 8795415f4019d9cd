/*
 * Scales the paletted screen in two passes, across and then down, driven by tap tables built once
 * for the output size. widen turns one screen row into a full-width row of 16-bit channel values,
 * and scale blends two such rows into each output row. The widened rows stay in the object from
 * one output row to the next, so scale changes state and calls on one object must not overlap.
 */
#include "host/video/picture_scaler.hpp"

#include <algorithm>
#include <cmath>

namespace tumblex::host {

std::vector<ScaleTap> sharp_taps(int out, int source) {
  // The whole-multiple step first: step pixel i shows source pixel i / factor.
  const int factor = std::max(1, out / source);
  const int step = factor * source;
  std::vector<ScaleTap> result(static_cast<std::size_t>(out));
  // For 480 from 200 the factor is 2 and the step 400: pixel 2 samples at 1.583, between step
  // pixels 1 and 2, which gives source pixels 0 and 1 with weight 149.
  for (int i = 0; i < out; ++i) {
    // The step's pixel centres, sampled at the output's (clamped at the edges).
    const double at = std::clamp((i + 0.5) * step / out - 0.5, 0.0, step - 1.0);
    const int a = static_cast<int>(at);
    const int b = std::min(a + 1, step - 1);
    const int weight = static_cast<int>(std::lround((at - a) * 256.0));
    result[static_cast<std::size_t>(i)] = {a / factor, b / factor, weight};
  }
  return result;
}

PictureScaler::PictureScaler(int w, int h)
    : w_(w),
      h_(h),
      columns_(sharp_taps(w, device::kScreenWidth)),
      rows_(sharp_taps(h, device::kScreenHeight)) {
  for (auto& wide : wide_) wide.resize(static_cast<std::size_t>(w) * 3);
}

void PictureScaler::widen(const std::uint8_t* row, const device::Palette& palette,
                          std::uint16_t* wide) const {
  for (const Tap& t : columns_) {
    const device::Rgb a = palette[row[t.first]];
    const device::Rgb b = palette[row[t.second]];
    const int keep = 256 - t.weight;
    // At most 255 * 256 = 65280, so a blended channel fits 16 bits.
    wide[0] = static_cast<std::uint16_t>(a.r * keep + b.r * t.weight);
    wide[1] = static_cast<std::uint16_t>(a.g * keep + b.g * t.weight);
    wide[2] = static_cast<std::uint16_t>(a.b * keep + b.b * t.weight);
    wide += 3;
  }
}

void PictureScaler::scale(const device::Pixels& screen, const device::Palette& palette,
                          std::span<std::uint8_t> out) {
  // The kept rows belong to the previous call's screen and palette, so they are forgotten first.
  wide_row_[0] = wide_row_[1] = -1;
  const std::size_t n = static_cast<std::size_t>(w_) * 3;
  std::uint8_t* dst = out.data();
  for (const Tap& t : rows_) {
    const std::uint16_t* rows[2];
    for (int k = 0; k < 2; ++k) {
      const int want = k == 0 ? t.first : t.second;
      // Rows come in order: the one wanted is one of the two kept, or replaces the older.
      int slot = wide_row_[0] == want ? 0 : wide_row_[1] == want ? 1 : -1;
      if (slot < 0) {
        // The lower row number is the older one, and -1 marks an empty slot, which is filled
        // first.
        slot = wide_row_[0] < wide_row_[1] ? 0 : 1;
        widen(screen.data() + want * device::kScreenWidth, palette, wide_[slot].data());
        wide_row_[slot] = want;
      }
      rows[k] = wide_[slot].data();
    }
    const std::uint32_t keep = 256 - static_cast<std::uint32_t>(t.weight);
    const auto weight = static_cast<std::uint32_t>(t.weight);
    for (std::size_t i = 0; i < n; ++i)
      dst[i] = static_cast<std::uint8_t>((rows[0][i] * keep + rows[1][i] * weight + 32768) >> 16);
    dst += n;
  }
}

}  // namespace tumblex::host
