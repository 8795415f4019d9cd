#include "device/display.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "device/halt.hpp"
#include "device/rounding.hpp"

namespace tumblex::device {
namespace {

bool on_screen(int x, int y) {
  return static_cast<unsigned>(x) < kScreenWidth && static_cast<unsigned>(y) < kScreenHeight;
}

// Fills 1 to 16 bytes with at most two stores that may overlap and never pass
// the end: the frame's boxes are 3 to 14 pixels wide, and a call per row costs
// more than the row.
template <typename Word>
inline void store_pair(std::uint8_t* dst, int width, std::uint64_t pattern) {
  const auto word = static_cast<Word>(pattern);
  std::memcpy(dst, &word, sizeof word);
  std::memcpy(dst + width - static_cast<int>(sizeof word), &word, sizeof word);
}

inline void fill_short(std::uint8_t* dst, int width, std::uint8_t colour) {
  const std::uint64_t pattern = std::uint64_t{0x0101010101010101} * colour;
  if (width >= 8) {
    store_pair<std::uint64_t>(dst, width, pattern);
  } else if (width >= 4) {
    store_pair<std::uint32_t>(dst, width, pattern);
  } else if (width >= 2) {
    store_pair<std::uint16_t>(dst, width, pattern);
  } else {
    *dst = colour;
  }
}

}  // namespace

void Display::set_mode() {
  if (mode_set_) return;
  mode_set_ = true;
  pixels_.fill(0);
  colour_ = 15;
  touch();
}

void Display::clear() {
  pixels_.fill(0);
  touch();
}

void Display::set_pixel(float x, float y, int c) {
  const auto [px, py, unused_c, unused_d] = round4_half_even(x, y, 0, 0);
  if (!on_screen(px, py)) return;
  pixels_[py * kScreenWidth + px] = static_cast<std::uint8_t>(resolve(c));
  touch();
}

void Display::line(float x1, float y1, float x2, float y2, int c) {
  int ax = round_half_even(x1), ay = round_half_even(y1);
  int bx = round_half_even(x2), by = round_half_even(y2);
  const auto colour = static_cast<std::uint8_t>(resolve(c));
  touch();
  if (ax == bx) {  // vertical: clip the span, then walk it
    if (ax < 0 || ax >= kScreenWidth) return;
    const int top = std::max(std::min(ay, by), 0);
    const int bottom = std::min(std::max(ay, by), kScreenHeight - 1);
    // A wall line: one byte in each of up to 200 rows, four rows a step.
    std::uint8_t* dst = &pixels_[static_cast<std::size_t>(top * kScreenWidth + ax)];
    int rows = bottom - top + 1;
    for (; rows >= 4; rows -= 4, dst += 4 * kScreenWidth) {
      dst[0] = colour;
      dst[kScreenWidth] = colour;
      dst[2 * kScreenWidth] = colour;
      dst[3 * kScreenWidth] = colour;
    }
    for (; rows > 0; --rows, dst += kScreenWidth) *dst = colour;
    return;
  }
  if (ay == by) {
    if (ay < 0 || ay >= kScreenHeight) return;
    const int left = std::max(std::min(ax, bx), 0);
    const int right = std::min(std::max(ax, bx), kScreenWidth - 1);
    if (left <= right) std::memset(&pixels_[ay * kScreenWidth + left], colour, right - left + 1);
    return;
  }
  // Bresenham, skipping the points that fall off the screen.
  const int dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
  const int dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (on_screen(ax, ay)) pixels_[ay * kScreenWidth + ax] = colour;
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
    }
  }
}

bool Display::fill_rounded_box(int ax, int ay, int bx, int by, std::uint8_t colour) {
  const int left = std::max(std::min(ax, bx), 0);
  const int right = std::min(std::max(ax, bx), kScreenWidth - 1);
  const int top = std::max(std::min(ay, by), 0);
  const int bottom = std::min(std::max(ay, by), kScreenHeight - 1);
  if (left > right || top > bottom) return false;
  const int width = right - left + 1;
  std::uint8_t* dst = &pixels_[top * kScreenWidth + left];
  if (width <= 16) {
    for (int y = top; y <= bottom; ++y, dst += kScreenWidth) fill_short(dst, width, colour);
  } else {
    for (int y = top; y <= bottom; ++y, dst += kScreenWidth)
      std::memset(dst, colour, static_cast<std::size_t>(width));
  }
  return true;
}

void Display::fill_box(float x1, float y1, float x2, float y2, int c) {
  const auto [ax, ay, bx, by] = round4_half_even(x1, y1, x2, y2);
  if (fill_rounded_box(ax, ay, bx, by, static_cast<std::uint8_t>(resolve(c)))) touch();
}

namespace {

// Where each box of a run starts and where its dot goes, as offsets into the
// screen, and a bit for each box that is 3 x 3, wholly on the screen, with its
// dot on the screen: the stars' boxes, drawn with a few fixed stores.
struct QuickBoxes {
  std::array<std::int32_t, BoxesWithDots::kCapacity> box_at, dot_at;
  std::uint64_t quick = 0;
};

void find_quick_box(const BoxesWithDots& run, std::size_t i, QuickBoxes& q) {
  const auto [ax, ay, bx, by] = round4_half_even(run.x1[i], run.y1[i], run.x2[i], run.y2[i]);
  const auto [dx, dy, unused_c, unused_d] = round4_half_even(run.dot_x[i], run.dot_y[i], 0, 0);
  if (bx - ax == 2 && by - ay == 2 && static_cast<unsigned>(ax) < kScreenWidth - 2 &&
      static_cast<unsigned>(ay) < kScreenHeight - 2 && on_screen(dx, dy)) {
    q.box_at[i] = ay * kScreenWidth + ax;
    q.dot_at[i] = dy * kScreenWidth + dx;
    q.quick |= std::uint64_t{1} << i;
  }
}

#if defined(__SSE2__)
// Values in 0 .. limit - 1.
inline __m128i within(__m128i v, int limit) {
  return _mm_and_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(-1)),
                       _mm_cmplt_epi32(v, _mm_set1_epi32(limit)));
}

inline __m128i screen_offset(__m128i x, __m128i y) {
  static_assert(kScreenWidth == 256 + 64);
  return _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(y, 8), _mm_slli_epi32(y, 6)), x);
}
#endif

void find_quick_boxes(const BoxesWithDots& run, std::size_t n, QuickBoxes& q) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i two = _mm_set1_epi32(2);
  for (; i + 4 <= n; i += 4) {
    const __m128i ax = round4_half_even(_mm_load_ps(&run.x1[i]));
    const __m128i ay = round4_half_even(_mm_load_ps(&run.y1[i]));
    const __m128i bx = round4_half_even(_mm_load_ps(&run.x2[i]));
    const __m128i by = round4_half_even(_mm_load_ps(&run.y2[i]));
    const __m128i dx = round4_half_even(_mm_load_ps(&run.dot_x[i]));
    const __m128i dy = round4_half_even(_mm_load_ps(&run.dot_y[i]));
    __m128i ok = _mm_and_si128(_mm_cmpeq_epi32(_mm_sub_epi32(bx, ax), two),
                               _mm_cmpeq_epi32(_mm_sub_epi32(by, ay), two));
    ok = _mm_and_si128(ok,
                       _mm_and_si128(within(ax, kScreenWidth - 2), within(ay, kScreenHeight - 2)));
    ok = _mm_and_si128(ok, _mm_and_si128(within(dx, kScreenWidth), within(dy, kScreenHeight)));
    // Offsets of boxes that are not quick are never used (and may have wrapped).
    _mm_store_si128(reinterpret_cast<__m128i*>(&q.box_at[i]), screen_offset(ax, ay));
    _mm_store_si128(reinterpret_cast<__m128i*>(&q.dot_at[i]), screen_offset(dx, dy));
    q.quick |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(ok))) << i;
  }
#endif
  for (; i < n; ++i) find_quick_box(run, i, q);
}

}  // namespace

void Display::fill_boxes_with_dots(const BoxesWithDots& run, int box_c, int dot_c) {
  const auto box_colour = static_cast<std::uint8_t>(resolve(box_c));
  const auto dot_colour = static_cast<std::uint8_t>(resolve(dot_c));
  const auto box_pair = static_cast<std::uint16_t>(box_colour * 0x0101u);
  const std::size_t n = std::min(run.count, BoxesWithDots::kCapacity);
  QuickBoxes q;
  find_quick_boxes(run, n, q);
  for (std::size_t i = 0; i < n; ++i) {
    if (q.quick >> i & 1) {
      // Three rows of two overlapping 2-byte stores, then the dot.
      std::uint8_t* dst = &pixels_[static_cast<std::size_t>(q.box_at[i])];
      for (int row = 0; row < 3; ++row, dst += kScreenWidth) {
        std::memcpy(dst, &box_pair, 2);
        std::memcpy(dst + 1, &box_pair, 2);
      }
      pixels_[static_cast<std::size_t>(q.dot_at[i])] = dot_colour;
    } else {
      const auto [ax, ay, bx, by] = round4_half_even(run.x1[i], run.y1[i], run.x2[i], run.y2[i]);
      fill_rounded_box(ax, ay, bx, by, box_colour);
      const auto [dx, dy, unused_c, unused_d] = round4_half_even(run.dot_x[i], run.dot_y[i], 0, 0);
      if (on_screen(dx, dy)) pixels_[dy * kScreenWidth + dx] = dot_colour;
    }
  }
  if (n > 0) touch();
}

Image Display::capture(float x1, float y1, float x2, float y2) const {
  const int ax = round_half_even(x1), ay = round_half_even(y1);
  const int bx = round_half_even(x2), by = round_half_even(y2);
  const int left = std::min(ax, bx), right = std::max(ax, bx);
  const int top = std::min(ay, by), bottom = std::max(ay, by);
  if (!on_screen(left, top) || !on_screen(right, bottom)) illegal_function_call();
  Image image;
  image.width = right - left + 1;
  image.height = bottom - top + 1;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&image.pixels[static_cast<std::size_t>(y * image.width)],
                &pixels_[(top + y) * kScreenWidth + left], static_cast<std::size_t>(image.width));
  return image;
}

void Display::draw_xor(float x, float y, const Image& image) {
  const auto [left, top, unused_c, unused_d] = round4_half_even(x, y, 0, 0);
  if (image.width <= 0 || image.height <= 0) return;
  if (!on_screen(left, top) || !on_screen(left + image.width - 1, top + image.height - 1))
    illegal_function_call();
  const std::uint8_t* src = image.pixels.data();
  for (int row = 0; row < image.height; ++row) {
    std::uint8_t* dst = &pixels_[(top + row) * kScreenWidth + left];
    int col = 0;
    for (; col + 8 <= image.width; col += 8) {  // eight pixels at a time
      std::uint64_t a, b;
      std::memcpy(&a, dst + col, 8);
      std::memcpy(&b, src + col, 8);
      a ^= b;
      std::memcpy(dst + col, &a, 8);
    }
    // The rest, four, two and one at a time: images are 6 to 10 pixels wide.
    if (col + 4 <= image.width) {
      std::uint32_t a, b;
      std::memcpy(&a, dst + col, 4);
      std::memcpy(&b, src + col, 4);
      a ^= b;
      std::memcpy(dst + col, &a, 4);
      col += 4;
    }
    if (col + 2 <= image.width) {
      std::uint16_t a, b;
      std::memcpy(&a, dst + col, 2);
      std::memcpy(&b, src + col, 2);
      a = static_cast<std::uint16_t>(a ^ b);
      std::memcpy(dst + col, &a, 2);
      col += 2;
    }
    if (col < image.width) dst[col] ^= src[col];
    src += image.width;
  }
  touch();
}

}  // namespace tumblex::device
