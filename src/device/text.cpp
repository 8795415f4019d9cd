// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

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
  display_.scroll_up(kScrolled + kCell, kCell);
}

void TextGrid::print(std::string_view text, bool newline) {
  const auto columns_left = static_cast<std::size_t>(kTextColumns + 1 - column_);
  if (text.size() > columns_left && column_ > 1) next_row();
  // As much of the text as the row holds at a time, then on at the next row.
  while (!text.empty()) {
    if (column_ > kTextColumns) next_row();
    const std::size_t n =
        std::min(text.size(), static_cast<std::size_t>(kTextColumns + 1 - column_));
    display_.draw_cells((column_ - 1) * 8, (row_ - 1) * 8, text.substr(0, n),
                        static_cast<std::uint8_t>(display_.colour()));
    column_ += static_cast<int>(n);
    text.remove_prefix(n);
  }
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
