#include "host/video/yuv_scaler.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tumblex::host {
namespace {

constexpr int kRows = device::kScreenHeight;
constexpr int kColumns = device::kScreenWidth;

// BT.709 weights, limited range (219 and 224 steps of 255), * 256.
std::uint16_t component(const device::Rgb& c, double r, double g, double b, double offset) {
  return static_cast<std::uint16_t>(std::lround((r * c.r + g * c.g + b * c.b + offset) * 256.0));
}

// a * (256 - w) + b * w.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  return a * (256 - w) + b * w;
}

// Row a and row b mixed, weight / 256 of b.
void mix_rows(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b, int weight, int n,
              std::uint8_t* __restrict out) {
  const auto w = static_cast<std::uint16_t>(weight);
  const auto keep = static_cast<std::uint16_t>(256 - weight);
  for (int x = 0; x < n; ++x)
    out[x] =
        static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[x] * keep + b[x] * w + 128) >> 8);
}

// The mean of two mixed pairs of rows.
void mix_row_pairs(const std::uint8_t* __restrict a0, const std::uint8_t* __restrict b0, int w0,
                   const std::uint8_t* __restrict a1, const std::uint8_t* __restrict b1, int w1,
                   int n, std::uint8_t* __restrict out) {
  const auto k0 = static_cast<std::uint16_t>(256 - w0), v0 = static_cast<std::uint16_t>(w0);
  const auto k1 = static_cast<std::uint16_t>(256 - w1), v1 = static_cast<std::uint16_t>(w1);
  for (int x = 0; x < n; ++x) {
    const auto top = static_cast<std::uint16_t>(a0[x] * k0 + b0[x] * v0);
    const auto bottom = static_cast<std::uint16_t>(a1[x] * k1 + b1[x] * v1);
    // (top + bottom) / 512 without leaving 16 bits.
    out[x] = static_cast<std::uint8_t>(
        static_cast<std::uint16_t>((top >> 1) + (bottom >> 1) + 128) >> 8);
  }
}

}  // namespace

YuvScaler::YuvScaler(int w, int h, const device::Palette& palette)
    : w_(w),
      h_(h),
      columns_(sharp_taps(w, kColumns)),
      rows_(sharp_taps(h, kRows)),
      wide_y_(static_cast<std::size_t>(kRows) * w),
      wide_u_(static_cast<std::size_t>(kRows) * (w / 2)),
      wide_v_(static_cast<std::size_t>(kRows) * (w / 2)) {
  constexpr double kY = 219.0 / 255.0, kC = 224.0 / 255.0;
  for (const device::Rgb& c : palette) {
    palette_y_.push_back(component(c, 0.2126 * kY, 0.7152 * kY, 0.0722 * kY, 16.0));
    palette_u_.push_back(
        component(c, -0.2126 / 1.8556 * kC, -0.7152 / 1.8556 * kC, 0.5 * kC, 128.0));
    palette_v_.push_back(
        component(c, 0.5 * kC, -0.7152 / 1.5748 * kC, -0.0722 / 1.5748 * kC, 128.0));
  }
  std::fill(std::begin(chunk_begin_), std::end(chunk_begin_), w);
  for (int x = 0; x < w; ++x) {
    const ScaleTap& t = columns_[static_cast<std::size_t>(x)];
    for (const int c : {t.first / kChunk, t.second / kChunk}) {
      chunk_begin_[c] = std::min(chunk_begin_[c], x & ~1);
      chunk_end_[c] = std::max(chunk_end_[c], std::min(w, (x | 1) + 1));
    }
  }
}

void YuvScaler::widen(int row, Mask changed, const device::Pixels& screen) {
  const std::uint8_t* src = screen.data() + row * kColumns;
  const int w = w_;
  std::uint8_t* __restrict y = wide_y_.data() + static_cast<std::size_t>(row) * w;
  std::uint8_t* __restrict u = wide_u_.data() + static_cast<std::size_t>(row) * (w / 2);
  std::uint8_t* __restrict v = wide_v_.data() + static_cast<std::size_t>(row) * (w / 2);
  const ScaleTap* taps = columns_.data();
  for (int c = 0; c < kChunks; ++c) {
    if ((changed & (Mask{1} << c)) == 0) continue;
    for (int x = chunk_begin_[c]; x < chunk_end_[c]; x += 2) {
      const ScaleTap& a = taps[x];
      const ScaleTap& b = taps[x + 1];
      const std::uint8_t a1 = src[a.first], a2 = src[a.second];
      const std::uint8_t b1 = src[b.first], b2 = src[b.second];
      const auto wa = static_cast<std::uint32_t>(a.weight);
      const auto wb = static_cast<std::uint32_t>(b.weight);
      y[x] = static_cast<std::uint8_t>((mix(palette_y_[a1], palette_y_[a2], wa) + 32768) >> 16);
      y[x + 1] = static_cast<std::uint8_t>((mix(palette_y_[b1], palette_y_[b2], wb) + 32768) >> 16);
      // The mean of the two columns.
      u[x / 2] = static_cast<std::uint8_t>((mix(palette_u_[a1], palette_u_[a2], wa) +
                                            mix(palette_u_[b1], palette_u_[b2], wb) + 65536) >>
                                           17);
      v[x / 2] = static_cast<std::uint8_t>((mix(palette_v_[a1], palette_v_[a2], wa) +
                                            mix(palette_v_[b1], palette_v_[b2], wb) + 65536) >>
                                           17);
    }
  }
}

void YuvScaler::scale(const device::Pixels& screen, const YuvPlanes& out) {
  Mask changed[kRows];
  for (int r = 0; r < kRows; ++r) {
    Mask m = 0;
    const std::uint8_t* now = screen.data() + r * kColumns;
    const std::uint8_t* was = last_.data() + r * kColumns;
    if (first_ || std::memcmp(now, was, kColumns) != 0) {
      for (int c = 0; c < kChunks; ++c)
        if (first_ || std::memcmp(now + c * kChunk, was + c * kChunk, kChunk) != 0)
          m |= Mask{1} << c;
      widen(r, m, screen);
    }
    changed[r] = m;
  }
  first_ = false;
  last_ = screen;

  const auto w = static_cast<std::size_t>(w_);
  const std::size_t cw = w / 2;
  const auto wide = [](const std::vector<std::uint8_t>& plane, int r, std::size_t n) {
    return plane.data() + static_cast<std::size_t>(r) * n;
  };
  for (int j = 0; j < h_; j += 2) {
    const ScaleTap& t0 = rows_[static_cast<std::size_t>(j)];
    const ScaleTap& t1 = rows_[static_cast<std::size_t>(j) + 1];
    const Mask m = changed[t0.first] | changed[t0.second] | changed[t1.first] | changed[t1.second];
    if (m == 0) continue;
    std::uint8_t* y0 = out.y + static_cast<std::ptrdiff_t>(j) * out.y_stride;
    std::uint8_t* y1 = y0 + out.y_stride;
    std::uint8_t* u = out.u + static_cast<std::ptrdiff_t>(j / 2) * out.u_stride;
    std::uint8_t* v = out.v + static_cast<std::ptrdiff_t>(j / 2) * out.v_stride;
    for (int c = 0; c < kChunks; ++c) {
      if ((m & (Mask{1} << c)) == 0) continue;
      // Pieces next to each other share a column or two: done twice, the same.
      const int b = chunk_begin_[c], n = chunk_end_[c] - b;
      mix_rows(wide(wide_y_, t0.first, w) + b, wide(wide_y_, t0.second, w) + b, t0.weight, n,
               y0 + b);
      mix_rows(wide(wide_y_, t1.first, w) + b, wide(wide_y_, t1.second, w) + b, t1.weight, n,
               y1 + b);
      const int cb = b / 2, cn = n / 2;
      mix_row_pairs(wide(wide_u_, t0.first, cw) + cb, wide(wide_u_, t0.second, cw) + cb, t0.weight,
                    wide(wide_u_, t1.first, cw) + cb, wide(wide_u_, t1.second, cw) + cb, t1.weight,
                    cn, u + cb);
      mix_row_pairs(wide(wide_v_, t0.first, cw) + cb, wide(wide_v_, t0.second, cw) + cb, t0.weight,
                    wide(wide_v_, t1.first, cw) + cb, wide(wide_v_, t1.second, cw) + cb, t1.weight,
                    cn, v + cb);
    }
  }
}

}  // namespace tumblex::host
