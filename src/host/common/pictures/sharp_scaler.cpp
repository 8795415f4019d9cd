// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/pictures/sharp_scaler.hpp"

#include <algorithm>
#include <bit>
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

// A pixel's four bytes in 16-bit lanes.
std::uint64_t spread(std::uint32_t c) {
  std::uint64_t x = c;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

int whole(int fixed) {
  return static_cast<int>(static_cast<std::uint32_t>(fixed) >> 16);
}

int fraction(int fixed) {
  return (fixed >> (16 - kPrecision)) & (kOne - 1);
}

}  // namespace

SharpScaler::SharpScaler()
    : last_(static_cast<std::size_t>(kWidth) * kHeight, 0),
      line_(kWidth, 0),
      sums_(kWidth, 0),
      palette_(256, 0) {}

void SharpScaler::plan(int w, int h, int step_w, int step_h) {
  w_ = std::max(0, w);
  h_ = std::max(0, h);
  rows_.assign(static_cast<std::size_t>(h_), {});
  std::vector<Tap> columns(static_cast<std::size_t>(w_));
  const int nx = std::max(1, step_w / kWidth);
  const int ny = std::max(1, step_h / kHeight);
  const auto tap = [](int u0, int u1, int f, int n) {
    const int a = u0 / n, b = u1 / n;
    if (f == kOne) return Tap{b, b, 0};  // a full weight on b is a copy of b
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
      columns[i] = tap(0, 1, 0, nx);
    } else if (i >= w_ - across.right_pad) {
      columns[i] = tap(step_w - 2, step_w - 1, kOne, nx);
    } else {
      columns[i] = tap(whole(sum), whole(sum) + 1, fraction(sum), nx);
      sum += across.step;
    }
  }
  runs_.clear();
  for (int i = 0; i < w_; ++i) {
    const Tap& c = columns[i];
    if (c.f == 0 && !runs_.empty() && runs_.back().f == 0 && runs_.back().a == c.a)
      ++runs_.back().count;
    else
      runs_.push_back({c.a, c.b, c.f, 1, i});
  }
  source_column_.assign(static_cast<std::size_t>(w_), 0);
  blends_.clear();
  for (int i = 0; i < static_cast<int>(runs_.size()); ++i) {
    const Run& r = runs_[i];
    std::fill_n(source_column_.begin() + r.at, r.count, r.a);
    if (r.f != 0) blends_.push_back(i);
  }
  blends_across_ = !blends_.empty();
  const auto runs = static_cast<int>(runs_.size());
  first_run_.assign(kWidth + 1, runs);
  end_run_.assign(kWidth + 1, runs);
  for (int x = 0, i = 0, j = 0; x <= kWidth; ++x) {
    while (i < runs && std::max(runs_[i].a, runs_[i].b) < x) ++i;
    while (j < runs && runs_[j].a < x) ++j;
    first_run_[x] = i;
    end_run_[x] = j;
  }
  first_copy_.assign(kHeight, -1);
  for (int y = 0; y < h_; ++y)
    if (rows_[y].f == 0 && first_copy_[rows_[y].a] < 0) first_copy_[rows_[y].a] = y;
  bands_.clear();
  bands_.reserve(static_cast<std::size_t>(h_));
  whole_ = true;
}

void SharpScaler::widen(const std::uint32_t* source, const std::uint64_t* sums, std::uint32_t* row,
                        int first, int end) const {
  // Every column as a copy first, then the few that blend across.
  const int left = runs_[first].at, right = runs_[end - 1].at + runs_[end - 1].count;
  const int* column = source_column_.data();
  for (int x = left; x < right; ++x) row[x] = source[column[x]];
  for (auto i = std::lower_bound(blends_.begin(), blends_.end(), first);
       i != blends_.end() && *i < end; ++i) {
    const Run& r = runs_[*i];
    const auto f = static_cast<std::uint32_t>(r.f);
    if (sums == nullptr) {
      row[r.at] = blend_pixels(source[r.a], source[r.b], f);
      continue;
    }
    // Across from the sums down, rounded only at the end, as the stretch's SIMD form does.
    const std::uint64_t a = sums[r.a], b = sums[r.b];
    const std::uint64_t g = kOne - f;
    std::uint32_t pixel = 0;
    for (int lane = 0; lane < 64; lane += 16) {
      const std::uint64_t v =
          (g * ((a >> lane) & 0xFFFF) + f * ((b >> lane) & 0xFFFF)) >> (2 * kPrecision);
      pixel |= static_cast<std::uint32_t>(v) << (lane / 2);
    }
    row[r.at] = pixel;
  }
}

void SharpScaler::find_changes(const std::uint8_t* row, int y) {
  // Eight pixels a word; within a word that differs, from its first changed pixel
  // to its last. A star that moves a pixel changes two or three pixels of a row,
  // a handful of the picture's columns: the stretches are kept that narrow
  // (only those less than kGap apart are one), since every pixel written costs.
  constexpr int kGap = 4;
  std::uint8_t* kept = last_.data() + y * kWidth;
  auto& spans = changed_[y];
  int& count = changed_count_[y];
  count = 0;
  for (int x = 0; x < kWidth; x += 8) {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, row + x, 8);
    std::memcpy(&b, kept + x, 8);
    const std::uint64_t diff = a ^ b;
    if (diff == 0) continue;
    std::memcpy(kept + x, row + x, 8);
    // Screen pixel x + i is byte i of the word as memory holds it.
    int first = 0, last = 7;
    if constexpr (std::endian::native == std::endian::little) {
      first = std::countr_zero(diff) / 8;
      last = 7 - std::countl_zero(diff) / 8;
    } else {
      first = std::countl_zero(diff) / 8;
      last = 7 - std::countr_zero(diff) / 8;
    }
    const Span changed{x + first, x + last + 1};
    if (count > 0 && (changed.left - spans[count - 1].right < kGap || count == kSpansPerRow))
      spans[count - 1].right = changed.right;
    else
      spans[count++] = changed;
  }
}

bool SharpScaler::draw_row(int y, Span span, std::uint32_t* out, std::ptrdiff_t pitch,
                           Span& written) {
  const int first = first_run_[span.left], end = end_run_[span.right];
  if (first >= end) return false;
  const Tap& r = rows_[y];
  const int left = runs_[first].at;
  const int right = runs_[end - 1].at + runs_[end - 1].count;
  written = {left, right};
  std::uint32_t* to = out + y * pitch;
  // The screen columns the runs read: one more each side for the blends across.
  const int from = std::max(0, span.left - 1), until = std::min(kWidth, span.right + 1);
  const std::uint8_t* above = last_.data() + r.a * kWidth;
  if (r.f == 0) {
    const int copied = first_copy_[r.a];
    if (copied < y) {  // widened already in this draw
      std::memcpy(to + left, out + copied * pitch + left,
                  static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
    } else {
      for (int x = from; x < until; ++x) line_[x] = palette_[above[x]];
      widen(line_.data(), nullptr, to, first, end);
    }
    return true;
  }
  // Down first, on the screen's own pixels (a step column is one screen column),
  // then across, as the stretch does.
  const std::uint8_t* below = last_.data() + r.b * kWidth;
  const auto f = static_cast<std::uint32_t>(r.f);
  for (int x = from; x < until; ++x)
    line_[x] = blend_pixels(palette_[above[x]], palette_[below[x]], f);
  if (blends_across_) {
    const std::uint64_t g = kOne - f;
    for (int x = from; x < until; ++x)
      sums_[x] = spread(palette_[above[x]]) * g + spread(palette_[below[x]]) * f;
  }
  widen(line_.data(), blends_across_ ? sums_.data() : nullptr, to, first, end);
  return true;
}

void SharpScaler::take(const std::uint8_t* screen, const std::uint32_t* palette) {
  if (!std::equal(palette_.begin(), palette_.end(), palette)) {
    std::copy_n(palette, 256, palette_.begin());
    whole_ = true;
  }
  // Changes taken and not drawn yet would be forgotten by the next look: drawn whole.
  if (taken_) whole_ = true;
  taken_ = true;
  if (whole_) {
    if (screen != last_.data()) std::memcpy(last_.data(), screen, last_.size());
    return;
  }
  for (int y = 0; y < kHeight; ++y) find_changes(screen + y * kWidth, y);
}

std::span<const SharpScaler::Band> SharpScaler::draw(std::uint32_t* out, std::ptrdiff_t pitch,
                                                     bool all) {
  bands_.clear();
  if (w_ == 0 || h_ == 0) return bands_;
  all = all || whole_;
  if (!taken_ && !all) return bands_;  // nothing new
  whole_ = false;
  taken_ = false;
  if (all) {
    for (int y = 0; y < kHeight; ++y) {
      changed_[y][0] = {0, kWidth};
      changed_count_[y] = 1;
    }
  }
  // The changed stretches of the row (or the two rows) a picture row comes from
  // (made once: clearing it for each row cost a third of a draw).
  std::array<Span, 2 * kSpansPerRow> spans;
  for (int y = 0; y < h_; ++y) {
    const Tap& r = rows_[y];
    int count = 0;
    const auto& a = changed_[r.a];
    const int na = changed_count_[r.a];
    const int nb = r.f != 0 ? changed_count_[r.b] : 0;
    const auto& b = changed_[r.b];
    for (int i = 0, j = 0; i < na || j < nb;) {
      const Span next = j >= nb || (i < na && a[i].left <= b[j].left) ? a[i++] : b[j++];
      if (count > 0 && next.left <= spans[count - 1].right)
        spans[count - 1].right = std::max(spans[count - 1].right, next.right);
      else
        spans[count++] = next;
    }
    Span row{w_, 0};
    for (int i = 0; i < count; ++i) {
      Span written;
      if (!draw_row(y, spans[i], out, pitch, written)) continue;
      row = {std::min(row.left, written.left), std::max(row.right, written.right)};
    }
    if (row.left >= row.right) continue;
    if (!bands_.empty() && bands_.back().end == y) {
      Band& band = bands_.back();
      ++band.end;
      band.left = std::min(band.left, row.left);
      band.right = std::max(band.right, row.right);
    } else {
      bands_.push_back({y, y + 1, row.left, row.right});
    }
  }
  return bands_;
}

}  // namespace tumblex::host
