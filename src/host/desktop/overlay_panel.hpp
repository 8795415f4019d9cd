// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/pictures/viewport.hpp"

namespace tumblex::host {

// A panel of the host's own drawn over the picture, never into the game's
// screen: the pause notice, the keys. Lines of text in the machine's 8 x 8
// font, the first one a heading, on an opaque ground inside a border, centred
// on the picture, each font pixel a square of window pixels (the largest whole
// number, up to the picture's own scale, at which the panel fits). Opaque, so a
// panel drawn again over itself is the same, and the picture around it shows
// as it is.
class OverlayPanel {
 public:
  // What each of its pixels is.
  enum Ink : std::uint8_t { ground, border, text, heading };

  // No lines: no panel.
  void set_lines(std::vector<std::string> lines);
  bool shown() const { return !lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

  // Lays it out over the picture at `picture` (window pixels): its place (within
  // the picture, cut to it when even the smallest does not fit) and its pixels.
  void fit(const Rect& picture);
  const Rect& rect() const { return rect_; }
  // rect().w x rect().h inks, row by row.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Changes whenever the lines or the place change.
  std::uint64_t revision() const { return revision_; }

 private:
  void draw(int scale, int full_w, int full_h);

  std::vector<std::string> lines_;
  Rect picture_{-1, -1, -1, -1};
  Rect rect_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 0;
};

}  // namespace tumblex::host
