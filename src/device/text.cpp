#include "device/text.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "device/bit_cast.hpp"
#include "device/font.hpp"
#include "device/halt.hpp"

namespace tumblex::device {

void TextGrid::locate(int row, int column) {
  if (row < 1 || row > kPrintRows || column < 1 || column > kTextColumns) illegal_function_call();
  row_ = row;
  column_ = column;
}

void TextGrid::next_row() {
  column_ = 1;
  if (row_ < kPrintRows) {
    ++row_;
    return;
  }
  // Scroll rows 1..24 up by one cell row; the new bottom row is blank.
  constexpr int kCell = 8;
  constexpr int kScrolled = (kPrintRows - 1) * kCell;
  std::memmove(display_.row(0), display_.row(kCell), kScrolled * kScreenWidth);
  std::memset(display_.row(kScrolled), 0, kCell * kScreenWidth);
  display_.touch();
}

namespace {

#if !defined(__SSE2__)
// For each glyph row, its eight pixels as 0x00 / 0xFF bytes in memory order, so
// a cell row is painted with one 8-byte store.
constexpr std::array<std::uint64_t, 256> make_row_masks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, 8> bytes{};
    for (unsigned x = 0; x < 8; ++x) bytes[x] = (bits & (0x80u >> x)) ? 0xFF : 0x00;
    masks[bits] = device::bit_cast<std::uint64_t>(bytes);
  }
  return masks;
}
constexpr auto kRowMasks = make_row_masks();
#endif

}  // namespace

void TextGrid::put_char(unsigned char ch) {
  if (column_ > kTextColumns) next_row();
  const Glyph& glyph = font_8x8()[ch];
  const int x0 = (column_ - 1) * 8;
  const int y0 = (row_ - 1) * 8;
#if defined(__SSE2__)
  // Two cell rows a register: each glyph byte spread over eight bytes, each
  // byte keeping its own bit (the leftmost pixel is the high bit), then the ink.
  const __m128i ink = _mm_set1_epi8(static_cast<char>(display_.colour()));
  const __m128i bit = _mm_set_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  __m128i g = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyph.data()));
  g = _mm_unpacklo_epi8(g, g);
  const __m128i rows03 = _mm_unpacklo_epi16(g, g), rows47 = _mm_unpackhi_epi16(g, g);
  const __m128i pairs[4] = {_mm_unpacklo_epi32(rows03, rows03), _mm_unpackhi_epi32(rows03, rows03),
                            _mm_unpacklo_epi32(rows47, rows47), _mm_unpackhi_epi32(rows47, rows47)};
  for (int pair = 0; pair < 4; ++pair) {
    const __m128i pixels = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(pairs[pair], bit), bit), ink);
    std::uint8_t* top = display_.row(y0 + 2 * pair) + x0;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(top), pixels);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(top + kScreenWidth),
                     _mm_unpackhi_epi64(pixels, pixels));
  }
#else
  const std::uint64_t ink = std::uint64_t{0x0101010101010101} * display_.colour();
  for (int y = 0; y < 8; ++y) {
    const std::uint64_t row = kRowMasks[glyph[static_cast<std::size_t>(y)]] & ink;
    std::memcpy(display_.row(y0 + y) + x0, &row, sizeof row);
  }
#endif
  ++column_;
}

void TextGrid::print(std::string_view text, bool newline) {
  const auto columns_left = static_cast<std::size_t>(kTextColumns + 1 - column_);
  if (text.size() > columns_left && column_ > 1) next_row();
  for (char ch : text) put_char(static_cast<unsigned char>(ch));
  if (newline) next_row();
  display_.touch();
}

void TextGrid::print_number(float value, bool newline) {
  char buffer[24];
  const int length = format_number(value, buffer);
  print(std::string_view(buffer, static_cast<std::size_t>(length)), newline);
}

int format_number(float value, char (&out)[24]) {
  if (value == 0.0f) value = 0.0f;  // no minus sign on a negative zero
  int length = 0;
  // Whole numbers of up to 7 digits, the only ones play shows, without printf.
  if (value == std::trunc(value) && std::fabs(value) < 1e7f) {
    out[length++] = value < 0 ? '-' : ' ';
    auto whole = static_cast<long>(std::fabs(value));
    char reversed[8];
    int n = 0;
    do {
      reversed[n++] = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole > 0);
    while (n > 0) out[length++] = reversed[--n];
    out[length++] = ' ';
    return length;
  }
  char digits[20];
  // 7 significant digits; whole values print without a point, large and tiny ones
  // with an exponent.
  int n = std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(value));
  if (n < 0 || n >= static_cast<int>(sizeof digits)) n = 0;
  const char* body = digits;
  if (body[0] == '-') {
    out[length++] = '-';
    ++body;
    --n;
  } else {
    out[length++] = ' ';
  }
  std::memcpy(out + length, body, static_cast<std::size_t>(n));
  length += n;
  out[length++] = ' ';
  return length;
}

}  // namespace tumblex::device
