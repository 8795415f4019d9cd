// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string_view>

#include "device/display.hpp"

namespace tumblex::device {

inline constexpr int kTextColumns = 40;
inline constexpr int kPrintRows = 24;  // printing and scrolling use rows 1..24

// The 40 x 25 grid of 8 x 8 cells printed onto the display, with its cursor.
// Rows and columns count from 1; column 41 means the row is full.
class TextGrid {
 public:
  explicit TextGrid(Display& display) : display_(display) {}

  void home() { row_ = 1, column_ = 1; }
  // Row 1..24, column 1..40; anything else is an illegal call.
  void locate(int row, int column);
  void print(std::string_view text, bool newline);
  void print_number(float value, bool newline);

  int row() const { return row_; }
  int column() const { return column_; }

 private:
  void next_row();

  Display& display_;
  int row_ = 1;
  int column_ = 1;
};

// The printed form of a number: a space or a minus sign, up to 7 significant
// digits (no decimal point when whole), then a space. Returns the length written.
int format_number(float value, char (&out)[24]);

}  // namespace tumblex::device
