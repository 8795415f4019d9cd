// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>

namespace tumblex::device {

// The rows of the last two vertical lines drawn that still hold their colour.
// A frame of play draws its two walls again over themselves; where nothing
// has been drawn over them since, drawing them again would change no pixel,
// so those stores are left out, and with them the cache lines they would bring
// in (each row of a wall is a line of memory of its own). Every other drawing
// forgets the rows it covers; forgetting too much only costs a store.
class RememberedColumns {
 public:
  static constexpr int kColumns = 2;
  static constexpr int kNone = -1000;  // an x that no drawing covers

  struct Column {  // its x is x(k)
    std::uint8_t colour = 0;
    std::array<std::uint64_t, 4> standing{};  // a bit for each of the 200 rows
  };

  // The rows top..bottom of columns left..right (on the screen) are forgotten.
  void forget(int left, int top, int right, int bottom) {
    for (int k = 0; k < kColumns; ++k)
      if (static_cast<unsigned>(x_[k] - left) <= static_cast<unsigned>(right - left))
        forget_rows(k, top, bottom);
  }
  void forget_all();

  // The record of the vertical line at x in `colour`; when new, or when it
  // held another colour, it knows no row yet. It replaces the older record.
  Column& column(int x, std::uint8_t colour);
  int x(int k) const { return x_[k]; }

  // The bits of rows top..bottom that fall in word `word` of a column's rows.
  static std::uint64_t row_span(int word, int top, int bottom) {
    const int from = (top > word * 64 ? top : word * 64) - word * 64;
    const int to = (bottom < word * 64 + 63 ? bottom : word * 64 + 63) - word * 64;
    const std::uint64_t up_to = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
    return up_to & ~((std::uint64_t{1} << from) - 1);
  }

 private:
  void forget_rows(int k, int top, int bottom);

  int x_[kColumns] = {kNone, kNone};  // of each record, apart: checked on every store
  std::array<Column, kColumns> columns_{};
  int newer_ = 0;
};

}  // namespace tumblex::device
