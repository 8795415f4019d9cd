// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tumblex::device {

// The text std::to_chars(first, last, value) writes for a float: the fewest
// significant digits that read back to the same float (the nearest such digits
// when there is a choice), in fixed or scientific notation, whichever is shorter
// (fixed on a tie; a whole number in fixed notation shows its exact digits).
// For a standard library that lacks the floating-point overloads (float_chars).
inline std::to_chars_result shortest_float_chars(char* first, char* last, float value) {
  char text[64];
  std::size_t size = 0;
  auto put = [&](char c) { text[size++] = c; };
  auto finish = [&]() -> std::to_chars_result {
    if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};
    std::memcpy(first, text, size);
    return {first + size, std::errc()};
  };
  if (std::signbit(value)) put('-');
  if (std::isnan(value) || std::isinf(value)) {
    for (const char* s = std::isnan(value) ? "nan" : "inf"; *s != '\0'; ++s) put(*s);
    return finish();
  }
  if (value == 0.0f) {
    put('0');
    return finish();
  }
  const float magnitude = std::fabs(value);

  // The shortest digits: the correctly rounded ones, or for a power of two (whose
  // interval is narrower below) possibly the next digits above.
  char digits[16];
  int count = 0;
  int exponent = 0;
  auto reads_back = [&](const char* s) { return std::strtof(s, nullptr) == magnitude; };
  for (int precision = 1; precision <= 9 && count == 0; ++precision) {
    char sci[48];
    std::snprintf(sci, sizeof sci, "%.*e", precision - 1, static_cast<double>(magnitude));
    const char* e = std::strchr(sci, 'e');
    const int exp10 = std::atoi(e + 1);
    char mantissa[16];
    int n = 0;
    for (const char* p = sci; p < e; ++p)
      if (*p != '.') mantissa[n++] = *p;
    if (reads_back(sci)) {
      std::memcpy(digits, mantissa, static_cast<std::size_t>(n));
      count = n;
      exponent = exp10;
      break;
    }
    if (std::strtof(sci, nullptr) >= magnitude) continue;
    // One unit up in the last digit.
    char up[16];
    std::memcpy(up, mantissa, static_cast<std::size_t>(n));
    int i = n - 1;
    while (i >= 0 && up[i] == '9') up[i--] = '0';
    int up_exp = exp10;
    if (i >= 0) {
      ++up[i];
    } else {
      up[0] = '1';
      ++up_exp;
    }
    char candidate[48];
    std::snprintf(candidate, sizeof candidate, "%.*se%d", n, up, up_exp - (n - 1));
    if (reads_back(candidate)) {
      std::memcpy(digits, up, static_cast<std::size_t>(n));
      count = n;
      exponent = up_exp;
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  // Scientific: d[.ddd]e(+|-)XX.
  char sci[32];
  std::size_t sci_size = 0;
  sci[sci_size++] = digits[0];
  if (count > 1) {
    sci[sci_size++] = '.';
    for (int i = 1; i < count; ++i) sci[sci_size++] = digits[i];
  }
  sci_size += static_cast<std::size_t>(std::snprintf(sci + sci_size, sizeof sci - sci_size,
                                                     "e%c%02d", exponent < 0 ? '-' : '+',
                                                     exponent < 0 ? -exponent : exponent));
  // Fixed: the same digits with the point moved, padded with zeros.
  char fixed[64];
  std::size_t fixed_size = 0;
  if (exponent >= count - 1) {
    // A whole number: its exact digits, which are as many.
    fixed_size = static_cast<std::size_t>(
        std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(magnitude)));
  } else if (exponent >= 0) {
    for (int i = 0; i < count; ++i) {
      fixed[fixed_size++] = digits[i];
      if (i == exponent) fixed[fixed_size++] = '.';
    }
  } else {
    fixed[fixed_size++] = '0';
    fixed[fixed_size++] = '.';
    for (int i = 0; i < -exponent - 1; ++i) fixed[fixed_size++] = '0';
    for (int i = 0; i < count; ++i) fixed[fixed_size++] = digits[i];
  }
  const bool use_fixed = fixed_size <= sci_size;
  const char* chosen = use_fixed ? fixed : sci;
  const std::size_t chosen_size = use_fixed ? fixed_size : sci_size;
  for (std::size_t i = 0; i < chosen_size; ++i) put(chosen[i]);
  return finish();
}

}  // namespace tumblex::device
