// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/remembered_columns.hpp"

namespace tumblex::device {

// Clears remembered rows one 64-bit word at a time, and keeps two column records, replacing the
// one less recently asked for. Rows 60..70 clear bits 60..63 of word 0 and bits 0..6 of word 1.
void RememberedColumns::forget_rows(int k, int top, int bottom) {
  auto& standing = columns_[static_cast<std::size_t>(k)].standing;
  for (int word = top >> 6; word <= bottom >> 6; ++word)
    standing[static_cast<std::size_t>(word)] &= ~row_span(word, top, bottom);
}

void RememberedColumns::forget_all() {
  for (auto& c : columns_) c.standing = {};
}

RememberedColumns::Column& RememberedColumns::column(int x, std::uint8_t colour) {
  for (int k = 0; k < kColumns; ++k) {
    Column& c = columns_[static_cast<std::size_t>(k)];
    if (x_[k] != x) continue;
    if (c.colour != colour) c.colour = colour, c.standing = {};
    // A hit counts as use, so the next new x replaces the other record.
    newer_ = k;
    return c;
  }
  newer_ = 1 - newer_;
  Column& c = columns_[static_cast<std::size_t>(newer_)];
  x_[newer_] = x;
  c.colour = colour;
  c.standing = {};
  return c;
}

}  // namespace tumblex::device
