// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "device/font.hpp"
#include "device/image.hpp"
#include "device/remembered_columns.hpp"

namespace tumblex::device {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;

using Pixels = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// A point of the screen, in fractional coordinates.
struct Point {
  float x = 0;
  float y = 0;
};

// The 320 x 200 screen of palette indices and its drawing operations.
// Coordinates are fractional: each goes to the nearest pixel, halves to even.
class Display {
 public:
  static constexpr int kCurrentColour = -1;

  void set_mode();
  void clear();

  void set_colour(int c) { colour_ = c & 0xFF; }
  int colour() const { return colour_; }

  void set_pixel(float x, float y, int c = kCurrentColour);
  void line(float x1, float y1, float x2, float y2, int c = kCurrentColour);
  void fill_box(float x1, float y1, float x2, float y2, int c = kCurrentColour);
  // For each point in turn, the box from (x - half_width, y - half_height) to
  // (x + half_width, y + half_height), each corner a single as the sums are,
  // and then the dot at the point: as fill_box and set_pixel would draw them.
  void fill_boxes_around_points(std::span<const Point> points, float half_width, float half_height,
                                int box_c, int dot_c);
  // Both corners are included; a rectangle not wholly on the screen is an illegal call.
  Image capture(float x1, float y1, float x2, float y2) const;
  // Each pixel becomes screen XOR image; an image not wholly on the screen is an illegal call.
  void draw_xor(float x, float y, const Image& image);

  // The text grid's cells: the 8 x 8 cells of one row from the one whose
  // top-left pixel is (x0, y0) on, multiples of 8, each painted with the glyph
  // of its character in `ink` on black. The row must hold them.
  void draw_cells(int x0, int y0, std::string_view chars, std::uint8_t ink);
  // The rows 0..rows-1 move up by `by` rows; the `by` rows below them become black.
  void scroll_up(int rows, int by);
  void touch() { ++revision_; }
  // The display draws everything again, even what it knows stands on the screen.
  void forget_what_stands() { remembered_.forget_all(); }

  const Pixels& pixels() const { return pixels_; }
  std::uint8_t at(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  // Grows with every change of the picture: a host presents when it has moved.
  std::uint64_t revision() const { return revision_; }
  bool mode_set() const { return mode_set_; }

 private:
  int resolve(int c) const { return c == kCurrentColour ? colour_ : (c & 0xFF); }
  // A box between rounded corners, clipped; false when nothing of it is on the screen.
  bool fill_rounded_box(int ax, int ay, int bx, int by, std::uint8_t colour);
  // Up to 64 of the points.
  void draw_boxes_around_points(const Point* points, std::size_t n, float w, float h,
                                std::uint8_t box_colour, std::uint8_t dot_colour);
  // Rows top..bottom of column x, on the screen.
  void draw_column(int x, int top, int bottom, std::uint8_t colour);

  Pixels pixels_{};
  RememberedColumns remembered_;
  int colour_ = 15;
  bool mode_set_ = false;
  std::uint64_t revision_ = 0;
};

}  // namespace tumblex::device
