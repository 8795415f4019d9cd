// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/display.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "device/halt.hpp"
#include "device/rounding.hpp"
#include "device/sse2.hpp"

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

// A row longer than 16: the wall's floor is 261 wide, and a library fill
// starts slower than these stores take.
inline void fill_long(std::uint8_t* dst, int width, std::uint8_t colour) {
#if TUMBLEX_SSE2
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(colour));
  for (int i = 0; i + 16 < width; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), pattern);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + width - 16), pattern);
#else
  std::memset(dst, colour, static_cast<std::size_t>(width));
#endif
}

}  // namespace

void Display::set_mode() {
  if (mode_set_) return;
  mode_set_ = true;
  pixels_.fill(0);
  remembered_.forget_all();
  colour_ = 15;
  touch();
}

void Display::clear() {
  pixels_.fill(0);
  remembered_.forget_all();
  touch();
}

void Display::set_pixel(float x, float y, int c) {
  const auto [px, py, unused_c, unused_d] = round4_half_even(x, y, 0, 0);
  if (!on_screen(px, py)) return;
  pixels_[py * kScreenWidth + px] = static_cast<std::uint8_t>(resolve(c));
  remembered_.forget(px, py, px, py);
  touch();
}

void Display::line(float x1, float y1, float x2, float y2, int c) {
  int ax = round_half_even(x1), ay = round_half_even(y1);
  int bx = round_half_even(x2), by = round_half_even(y2);
  const auto colour = static_cast<std::uint8_t>(resolve(c));
  touch();
  if (ax == bx) {  // vertical: clip the span, then draw what is not there yet
    if (ax < 0 || ax >= kScreenWidth) return;
    const int top = std::max(std::min(ay, by), 0);
    const int bottom = std::min(std::max(ay, by), kScreenHeight - 1);
    if (top <= bottom) draw_column(ax, top, bottom, colour);
    return;
  }
  if (ay == by) {
    if (ay < 0 || ay >= kScreenHeight) return;
    const int left = std::max(std::min(ax, bx), 0);
    const int right = std::min(std::max(ax, bx), kScreenWidth - 1);
    if (left > right) return;
    std::uint8_t* dst = &pixels_[static_cast<std::size_t>(ay * kScreenWidth + left)];
    if (right - left + 1 <= 16) {
      fill_short(dst, right - left + 1, colour);
    } else {
      fill_long(dst, right - left + 1, colour);
    }
    remembered_.forget(left, ay, right, ay);
    return;
  }
  {  // what the line may cover
    const int left = std::max(std::min(ax, bx), 0),
              right = std::min(std::max(ax, bx), kScreenWidth - 1);
    const int top = std::max(std::min(ay, by), 0),
              bottom = std::min(std::max(ay, by), kScreenHeight - 1);
    if (left > right || top > bottom) return;
    remembered_.forget(left, top, right, bottom);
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

// A wall line: the rows not known to hold its colour already, one byte in each.
void Display::draw_column(int x, int top, int bottom, std::uint8_t colour) {
  RememberedColumns::Column& column = remembered_.column(x, colour);
  std::uint8_t* const base = &pixels_[static_cast<std::size_t>(x)];
  for (int word = top >> 6; word <= bottom >> 6; ++word) {
    auto& standing = column.standing[static_cast<std::size_t>(word)];
    const std::uint64_t span = RememberedColumns::row_span(word, top, bottom);
    std::uint64_t missing = span & ~standing;
    standing |= span;
    if (missing == 0) continue;
    for (; missing != 0; missing &= missing - 1)
      base[static_cast<std::size_t>((word * 64 + std::countr_zero(missing)) * kScreenWidth)] =
          colour;
  }
}

bool Display::fill_rounded_box(int ax, int ay, int bx, int by, std::uint8_t colour) {
  const int left = std::max(std::min(ax, bx), 0);
  const int right = std::min(std::max(ax, bx), kScreenWidth - 1);
  const int top = std::max(std::min(ay, by), 0);
  const int bottom = std::min(std::max(ay, by), kScreenHeight - 1);
  if (left > right || top > bottom) return false;
  remembered_.forget(left, top, right, bottom);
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
// dot in it: the stars' boxes, drawn with a few fixed stores.
struct QuickBoxes {
  static constexpr std::size_t kRun = 64;  // boxes looked at together
  std::array<std::int32_t, kRun> box_at, dot_at;
  std::uint64_t quick = 0;
  // A bit for each box whose dot is its middle pixel (a star's, most often).
  std::uint64_t centred = 0;
  // A bit for each quick box that covers something the display remembers.
  std::uint64_t covers_remembered = 0;
};

// The columns of the remembered vertical lines, which a quick box may cover.
struct Remembered {
  explicit Remembered(const RememberedColumns& r) : x{r.x(0), r.x(1)} {}
  int x[RememberedColumns::kColumns];
};

#if TUMBLEX_SSE2
inline __m128i screen_offset(__m128i x, __m128i y) {
  static_assert(kScreenWidth == 256 + 64);
  return _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(y, 8), _mm_slli_epi32(y, 6)), x);
}

inline __m128i below(__m128i v, int limit) {
  return _mm_cmpgt_epi32(_mm_set1_epi32(limit), v);
}

// Four points from i on. Inlined so that its constants are made once for the run.
[[gnu::always_inline]] inline void find_quick_boxes4(__m128 x, __m128 y, __m128 w, __m128 h,
                                                     std::size_t i, const Remembered& remembered,
                                                     QuickBoxes& q) {
  // The corners are singles, as the sums are. Rounded as round_half_even
  // would, but unclamped: a coordinate that is not a number or too large for
  // an int becomes INT_MIN, which fails the test below, and a quick box's
  // coordinates all are within the screen.
  const __m128i ax = _mm_cvtps_epi32(_mm_sub_ps(x, w));
  const __m128i ay = _mm_cvtps_epi32(_mm_sub_ps(y, h));
  const __m128i bx = _mm_cvtps_epi32(_mm_add_ps(x, w));
  const __m128i by = _mm_cvtps_epi32(_mm_add_ps(y, h));
  const __m128i dx = _mm_cvtps_epi32(x);
  const __m128i dy = _mm_cvtps_epi32(y);
  const __m128i two = _mm_set1_epi32(2);
  __m128i ok = _mm_and_si128(_mm_cmpeq_epi32(_mm_sub_epi32(bx, ax), two),
                             _mm_cmpeq_epi32(_mm_sub_epi32(by, ay), two));
  // The box and the pixel after each of its rows on the screen's row.
  ok = _mm_and_si128(ok, _mm_and_si128(below(ax, kScreenWidth - 3), below(ay, kScreenHeight - 2)));
  // The dot inside the box: 0 <= dx - ax <= 2, and the same for y.
  const __m128i three = _mm_set1_epi32(3);
  const __m128i ox = _mm_sub_epi32(dx, ax), oy = _mm_sub_epi32(dy, ay);
  ok = _mm_and_si128(ok, _mm_and_si128(_mm_cmpgt_epi32(three, ox), _mm_cmpgt_epi32(three, oy)));
  // A negative coordinate or offset has its sign bit set.
  const __m128i any_negative = _mm_or_si128(_mm_or_si128(ax, ay), _mm_or_si128(ox, oy));
  const int quick =
      _mm_movemask_ps(_mm_castsi128_ps(ok)) & ~_mm_movemask_ps(_mm_castsi128_ps(any_negative));
  // Offsets of boxes that are not quick are never used (and may have wrapped).
  _mm_store_si128(reinterpret_cast<__m128i*>(&q.box_at[i]), screen_offset(ax, ay));
  _mm_store_si128(reinterpret_cast<__m128i*>(&q.dot_at[i]), screen_offset(dx, dy));
  q.quick |= static_cast<std::uint64_t>(quick) << i;
  const __m128i one = _mm_set1_epi32(1);
  const int centred = _mm_movemask_ps(
      _mm_castsi128_ps(_mm_and_si128(_mm_cmpeq_epi32(ox, one), _mm_cmpeq_epi32(oy, one))));
  q.centred |= static_cast<std::uint64_t>(centred) << i;
  // A quick box covers columns ax..ax + 2, its dot among them: x - ax is 0, 1
  // or 2, an unsigned comparison made signed by moving both sides by 2^31.
  static_assert(RememberedColumns::kColumns == 2);
  const __m128i bias = _mm_set1_epi32(INT32_MIN);
  const __m128i ax_biased = _mm_add_epi32(ax, bias);
  const __m128i limit = _mm_set1_epi32(INT32_MIN + 3);
  const __m128i covers = _mm_or_si128(
      _mm_cmpgt_epi32(limit, _mm_sub_epi32(_mm_set1_epi32(remembered.x[0]), ax_biased)),
      _mm_cmpgt_epi32(limit, _mm_sub_epi32(_mm_set1_epi32(remembered.x[1]), ax_biased)));
  q.covers_remembered |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(covers))) << i;
}

// Two points' coordinates, x y x y.
inline __m128 load_two(const Point* p) {
  static_assert(sizeof(Point) == 2 * sizeof(float));
  __m128 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
#else
void find_quick_box(const Point& p, float w, float h, std::size_t i, const Remembered& remembered,
                    QuickBoxes& q) {
  const auto [ax, ay, bx, by] = round4_half_even(p.x - w, p.y - h, p.x + w, p.y + h);
  const auto [dx, dy, unused_c, unused_d] = round4_half_even(p.x, p.y, 0, 0);
  if (bx - ax == 2 && by - ay == 2 && static_cast<unsigned>(ax) < kScreenWidth - 3 &&
      static_cast<unsigned>(ay) < kScreenHeight - 2 && static_cast<unsigned>(dx - ax) < 3 &&
      static_cast<unsigned>(dy - ay) < 3) {
    q.box_at[i] = ay * kScreenWidth + ax;
    q.dot_at[i] = dy * kScreenWidth + dx;
    q.quick |= std::uint64_t{1} << i;
    if (dx - ax == 1 && dy - ay == 1) q.centred |= std::uint64_t{1} << i;
    bool covers = false;
    for (int x : remembered.x) covers = covers || (x >= ax && x <= ax + 2);
    if (covers) q.covers_remembered |= std::uint64_t{1} << i;
  }
}
#endif

void find_quick_boxes(const Point* points, std::size_t n, float w, float h,
                      const Remembered& remembered, QuickBoxes& q) {
#if TUMBLEX_SSE2
  const __m128 vw = _mm_set1_ps(w), vh = _mm_set1_ps(h);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 a = load_two(points + i), b = load_two(points + i + 2);
    find_quick_boxes4(_mm_shuffle_ps(a, b, 0x88), _mm_shuffle_ps(a, b, 0xDD), vw, vh, i, remembered,
                      q);
  }
  if (i < n) {  // the last one to three; the points after them, not numbers, are never quick
    Point rest[4] = {{NAN, NAN}, {NAN, NAN}, {NAN, NAN}, {NAN, NAN}};
    std::copy(points + i, points + n, rest);
    const __m128 a = load_two(rest), b = load_two(rest + 2);
    find_quick_boxes4(_mm_shuffle_ps(a, b, 0x88), _mm_shuffle_ps(a, b, 0xDD), vw, vh, i, remembered,
                      q);
  }
#else
  for (std::size_t i = 0; i < n; ++i) find_quick_box(points[i], w, h, i, remembered, q);
#endif
}

}  // namespace

void Display::fill_boxes_around_points(std::span<const Point> points, float half_width,
                                       float half_height, int box_c, int dot_c) {
  const auto box_colour = static_cast<std::uint8_t>(resolve(box_c));
  const auto dot_colour = static_cast<std::uint8_t>(resolve(dot_c));
  for (std::size_t from = 0; from < points.size(); from += QuickBoxes::kRun) {
    const std::size_t n = std::min(points.size() - from, QuickBoxes::kRun);
    draw_boxes_around_points(points.data() + from, n, half_width, half_height, box_colour,
                             dot_colour);
  }
  if (!points.empty()) touch();
}

void Display::draw_boxes_around_points(const Point* points, std::size_t n, float w, float h,
                                       std::uint8_t box_colour, std::uint8_t dot_colour) {
  QuickBoxes q;
  find_quick_boxes(points, n, w, h, Remembered(remembered_), q);
  // Quick boxes over remembered drawing forget it (the others do as they are drawn).
  for (std::uint64_t covers = q.covers_remembered & q.quick; covers != 0; covers &= covers - 1) {
    const auto at = q.box_at[static_cast<std::size_t>(std::countr_zero(covers))];
    const int ax = at % kScreenWidth, ay = at / kScreenWidth;
    remembered_.forget(ax, ay, ax + 2, ay + 2);
  }
  // Three rows of three, then the dot. Stores are what a frame waits for, so
  // each row is one 4-byte store of the three pixels and the fourth as it was.
  constexpr bool kLittle = std::endian::native == std::endian::little;
  constexpr std::uint32_t kFourth = kLittle ? 0xFF000000u : 0x000000FFu;
  const std::uint32_t box3 = (kLittle ? 0x00010101u : 0x01010100u) * box_colour;
  // A dot in the middle goes into the middle row's store.
  const std::uint32_t box3_dotted = (box3 & (kLittle ? 0xFFFF00FFu : 0xFF00FFFFu)) |
                                    static_cast<std::uint32_t>(dot_colour) << (kLittle ? 8 : 16);
  auto quick_box = [&](std::size_t i) {
    std::uint8_t* dst = &pixels_[static_cast<std::size_t>(q.box_at[i])];
    const bool centred = (q.centred >> i & 1) != 0;
    auto row = [&](std::uint8_t* at, std::uint32_t fill) {
      std::uint32_t word;
      std::memcpy(&word, at, sizeof word);
      word = (word & kFourth) | fill;
      std::memcpy(at, &word, sizeof word);
    };
    row(dst, box3);
    row(dst + kScreenWidth, centred ? box3_dotted : box3);
    row(dst + 2 * kScreenWidth, box3);
    if (!centred) pixels_[static_cast<std::size_t>(q.dot_at[i])] = dot_colour;
  };

  auto any_box = [&](std::size_t i) {
    if (q.quick >> i & 1) {
      quick_box(i);
      return;
    }
    const Point& p = points[i];
    const auto [ax, ay, bx, by] = round4_half_even(p.x - w, p.y - h, p.x + w, p.y + h);
    fill_rounded_box(ax, ay, bx, by, box_colour);
    const auto [dx, dy, unused_c, unused_d] = round4_half_even(p.x, p.y, 0, 0);
    if (!on_screen(dx, dy)) return;
    pixels_[dy * kScreenWidth + dx] = dot_colour;
    remembered_.forget(dx, dy, dx, dy);
  };
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    if ((q.quick >> i & 0xF) == 0xF) {  // most of the time: four quick ones
      quick_box(i), quick_box(i + 1), quick_box(i + 2), quick_box(i + 3);
    } else {
      for (std::size_t k = i; k < i + 4; ++k) any_box(k);
    }
  }
  for (; i < n; ++i) any_box(i);
}

void Display::draw_cells(int x0, int y0, std::string_view chars, std::uint8_t ink_colour) {
  if (chars.empty()) return;
  remembered_.forget(x0, y0, x0 + 8 * static_cast<int>(chars.size()) - 1, y0 + 7);
  const auto& glyphs = font_8x8_pixels();
#if TUMBLEX_SSE2
  const __m128i ink = _mm_set1_epi8(static_cast<char>(ink_colour));
#else
  const std::uint64_t ink = std::uint64_t{0x0101010101010101} * ink_colour;
#endif
  std::uint8_t* cell = &pixels_[static_cast<std::size_t>(y0 * kScreenWidth + x0)];
  for (const char ch : chars) {
    const std::uint8_t* mask = glyphs[static_cast<unsigned char>(ch)].pixels.data();
    std::uint8_t* dst = cell;
#if TUMBLEX_SSE2
    for (int pair = 0; pair < 4; ++pair, mask += 16, dst += 2 * kScreenWidth) {
      const __m128i rows =
          _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(mask)), ink);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), rows);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + kScreenWidth),
                       _mm_unpackhi_epi64(rows, rows));
    }
#else
    for (int y = 0; y < 8; ++y, mask += 8, dst += kScreenWidth) {
      std::uint64_t row;
      std::memcpy(&row, mask, sizeof row);
      row &= ink;
      std::memcpy(dst, &row, sizeof row);
    }
#endif
    cell += 8;
  }
}

void Display::scroll_up(int rows, int by) {
  std::memmove(pixels_.data(), pixels_.data() + by * kScreenWidth,
               static_cast<std::size_t>((rows - by) * kScreenWidth));
  std::memset(pixels_.data() + (rows - by) * kScreenWidth, 0,
              static_cast<std::size_t>(by * kScreenWidth));
  remembered_.forget_all();
  touch();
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
  if (image.width <= 16) {
    image.rows16.assign(static_cast<std::size_t>(image.height * 16), 0);
    for (int y = 0; y < image.height; ++y)
      std::memcpy(&image.rows16[static_cast<std::size_t>(y * 16)],
                  &image.pixels[static_cast<std::size_t>(y * image.width)],
                  static_cast<std::size_t>(image.width));
  }
  return image;
}

void Display::draw_xor(float x, float y, const Image& image) {
  const auto [left, top, unused_c, unused_d] = round4_half_even(x, y, 0, 0);
  if (image.width <= 0 || image.height <= 0) return;
  if (!on_screen(left, top) || !on_screen(left + image.width - 1, top + image.height - 1))
    illegal_function_call();
  remembered_.forget(left, top, left + image.width - 1, top + image.height - 1);
#if TUMBLEX_SSE2
  // A row of up to 16 at a time, where 16 bytes from the last row's start are
  // still on the screen.
  if (image.rows16.size() == static_cast<std::size_t>(image.height) * 16 &&
      (top + image.height - 1) * kScreenWidth + left + 16 <= kScreenWidth * kScreenHeight) {
    std::uint8_t* dst = &pixels_[static_cast<std::size_t>(top * kScreenWidth + left)];
    const auto* src = reinterpret_cast<const __m128i*>(image.rows16.data());
    for (int row = 0; row < image.height; ++row, dst += kScreenWidth) {
      auto* at = reinterpret_cast<__m128i*>(dst);
      _mm_storeu_si128(at, _mm_xor_si128(_mm_loadu_si128(at), _mm_loadu_si128(src + row)));
    }
    touch();
    return;
  }
#endif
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
