#include "host/common/sharp_scaler.hpp"

#include <algorithm>
#include <cstring>

namespace tumblex::host {
namespace {

constexpr int kPrecision = 7;  // bits of a weight
constexpr int kOne = 1 << kPrecision;

// Where each of `dst` pixels samples `src` in SDL's linear stretch: 16.16 fixed
// point, the first centre rounded as the stretch rounds it; the pixels before
// the first whole source pixel and past the last pair are padding.
struct Axis {
  int start = 0;
  int step = 0;
  int left_pad = 0;
  int right_pad = 0;
};

Axis axis(int src, int dst) {
  Axis a;
  a.step =
      static_cast<int>((static_cast<std::uint32_t>(src) << 16) / static_cast<std::uint32_t>(dst));
  const std::int64_t half = static_cast<std::int64_t>(a.step) * 0x8000;
  a.start = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
  int sum = a.start;
  for (int i = 0; i < dst; ++i, sum += a.step) {
    if (sum < 0)
      ++a.left_pad;
    else if (static_cast<int>(static_cast<std::uint32_t>(sum) >> 16) > src - 2)
      ++a.right_pad;
  }
  return a;
}

// A pixel's four bytes in 16-bit lanes, and back.
std::uint64_t spread(std::uint32_t c) {
  std::uint64_t x = c;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

std::uint32_t gather(std::uint64_t x) {
  x &= 0x00FF00FF00FF00FFull;
  x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>(x | (x >> 16));
}

int whole(int fixed) {
  return static_cast<int>(static_cast<std::uint32_t>(fixed) >> 16);
}

int fraction(int fixed) {
  return (fixed >> (16 - kPrecision)) & (kOne - 1);
}

}  // namespace

void SharpScaler::plan(int w, int h, int step_w, int step_h) {
  w_ = std::max(0, w);
  h_ = std::max(0, h);
  rows_.assign(static_cast<std::size_t>(h_), {});
  columns_.assign(static_cast<std::size_t>(w_), {});
  const int nx = std::max(1, step_w / kWidth);
  const int ny = std::max(1, step_h / kHeight);
  const auto tap = [](int u0, int u1, int f, int n) {
    const int a = u0 / n, b = u1 / n;
    return a == b || f == 0 ? Tap{a, a, 0} : Tap{a, b, f};
  };
  // Down: a step row and the next, or one row alone in the padding.
  const Axis down = axis(step_h, h_);
  int sum = down.start;
  for (int i = 0; i < h_; ++i, sum += down.step) {
    if (i < down.left_pad)
      rows_[i] = tap(0, 0, 0, ny);
    else if (i > h_ - 1 - down.right_pad)
      rows_[i] = tap(step_h - 1, step_h - 1, 0, ny);
    else
      rows_[i] = tap(whole(sum), whole(sum) + 1, fraction(sum), ny);
  }
  // Across: padding on the left takes the first step column, on the right the last.
  const Axis across = axis(step_w, w_);
  sum = across.start + across.left_pad * across.step;
  for (int i = 0; i < w_; ++i) {
    if (i < across.left_pad) {
      columns_[i] = tap(0, 1, 0, nx);
    } else if (i >= w_ - across.right_pad) {
      columns_[i] = tap(step_w - 2, step_w - 1, kOne, nx);
    } else {
      columns_[i] = tap(whole(sum), whole(sum) + 1, fraction(sum), nx);
      sum += across.step;
    }
  }
  // A full weight on b is a copy of b.
  for (Tap& t : columns_)
    if (t.f == kOne) t = {t.b, t.b, 0};
  widened_.assign(static_cast<std::size_t>(w_) * kHeight, 0);
  last_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
  line_.assign(kWidth, 0);
  sums_.assign(kWidth, 0);
  palette_.assign(256, 0);
  bands_.clear();
  bands_.reserve(static_cast<std::size_t>(h_));
  fresh_ = true;
}

void SharpScaler::widen(const std::uint32_t* source, std::uint32_t* out) const {
  for (int x = 0; x < w_; ++x) {
    const Tap& c = columns_[x];
    out[x] = c.f == 0 ? source[c.a]
                      : blend_pixels(source[c.a], source[c.b], static_cast<std::uint32_t>(c.f));
  }
}

void SharpScaler::widen_sums(const std::uint64_t* sums, std::uint32_t* out) const {
  for (int x = 0; x < w_; ++x) {
    const Tap& c = columns_[x];
    if (c.f == 0) {
      out[x] = gather(sums[c.a] >> kPrecision);
      continue;
    }
    const std::uint64_t a = sums[c.a], b = sums[c.b];
    const auto f = static_cast<std::uint64_t>(c.f), g = kOne - f;
    std::uint32_t pixel = 0;
    for (int lane = 0; lane < 64; lane += 16) {
      const std::uint64_t v =
          (g * ((a >> lane) & 0xFFFF) + f * ((b >> lane) & 0xFFFF)) >> (2 * kPrecision);
      pixel |= static_cast<std::uint32_t>(v) << (lane / 2);
    }
    out[x] = pixel;
  }
}

std::span<const SharpScaler::Band> SharpScaler::draw(const std::uint8_t* screen,
                                                     const std::uint32_t* palette,
                                                     std::uint32_t* out, std::ptrdiff_t pitch,
                                                     bool all) {
  bands_.clear();
  if (w_ == 0 || h_ == 0) return bands_;
  if (fresh_ || !std::equal(palette_.begin(), palette_.end(), palette)) {
    std::copy_n(palette, 256, palette_.begin());
    all = true;
  }
  bool changed[kHeight];
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* row = screen + y * kWidth;
    std::uint8_t* kept = last_.data() + y * kWidth;
    changed[y] = all || fresh_ || std::memcmp(row, kept, kWidth) != 0;
    if (!changed[y]) continue;
    std::memcpy(kept, row, kWidth);
    for (int x = 0; x < kWidth; ++x) line_[x] = palette_[row[x]];
    widen(line_.data(), widened_.data() + static_cast<std::size_t>(y) * w_);
  }
  fresh_ = false;
  for (int y = 0; y < h_; ++y) {
    const Tap& r = rows_[y];
    if (!changed[r.a] && !(r.f != 0 && changed[r.b])) continue;
    std::uint32_t* to = out + y * pitch;
    if (r.f == 0) {
      std::memcpy(to, widened_.data() + static_cast<std::size_t>(r.a) * w_,
                  static_cast<std::size_t>(w_) * sizeof(std::uint32_t));
    } else {
      // Down first, on the screen's own pixels (a step column is one screen
      // column), then across, as the stretch does.
      const std::uint8_t* above = last_.data() + r.a * kWidth;
      const std::uint8_t* below = last_.data() + r.b * kWidth;
      const auto f = static_cast<std::uint64_t>(r.f), g = kOne - f;
      for (int x = 0; x < kWidth; ++x)
        sums_[x] = spread(palette_[above[x]]) * g + spread(palette_[below[x]]) * f;
      widen_sums(sums_.data(), to);
    }
    if (!bands_.empty() && bands_.back().end == y)
      ++bands_.back().end;
    else
      bands_.push_back({y, y + 1});
  }
  return bands_;
}

}  // namespace tumblex::host
