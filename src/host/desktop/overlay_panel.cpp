// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/overlay_panel.hpp"

#include <algorithm>

#include "device/display.hpp"
#include "device/font.hpp"

namespace tumblex::host {
namespace {

// In font pixels.
constexpr int kGlyph = 8;
// Lines start 10 font pixels apart and glyphs are 8 high, so 2 blank rows part them.
constexpr int kLine = 10;
constexpr int kMargin = 6;

}  // namespace

// Setting the same lines again returns early, so the revision stands still and nothing is laid out
// anew.
void OverlayPanel::set_lines(std::vector<std::string> lines) {
  if (lines == lines_) return;
  lines_ = std::move(lines);
  // No real picture has this rectangle, so the next fit lays the new lines out even if the picture
  // has not moved.
  picture_ = {-1, -1, -1, -1};
  rect_ = {};
  pixels_.clear();
  ++revision_;
}

void OverlayPanel::fit(const Rect& picture) {
  if (picture == picture_ || lines_.empty()) return;
  picture_ = picture;
  std::size_t longest = 0;
  for (const auto& line : lines_) longest = std::max(longest, line.size());
  const int w = static_cast<int>(longest) * kGlyph + 2 * kMargin;
  // The gap below the last line is taken off: 3 lines give 30 - 2 + 12 = 40 font pixels, and 20
  // characters give a width of 160 + 12 = 172.
  const int h = static_cast<int>(lines_.size()) * kLine - (kLine - kGlyph) + 2 * kMargin;
  // Starts at the picture's own whole scale and goes down until both sides fit. A 960 x 600
  // picture over a 320 x 200 screen starts at 3, where a 172 x 40 panel takes 516 x 120 and stays.
  int scale =
      std::max(1, std::min(picture.w / device::kScreenWidth, picture.h / device::kScreenHeight));
  while (scale > 1 && (w * scale > picture.w || h * scale > picture.h)) --scale;
  const int full_w = w * scale, full_h = h * scale;
  rect_.w = std::min(full_w, picture.w);
  rect_.h = std::min(full_h, picture.h);
  rect_.x = picture.x + (picture.w - rect_.w) / 2;
  rect_.y = picture.y + (picture.h - rect_.h) / 2;
  draw(scale, full_w, full_h);
  ++revision_;
}

void OverlayPanel::draw(int scale, int full_w, int full_h) {
  // Everything starts as ground; border and text are painted over it. A negative side counts as 0,
  // which leaves no pixels.
  pixels_.assign(static_cast<std::size_t>(std::max(0, rect_.w)) *
                     static_cast<std::size_t>(std::max(0, rect_.h)),
                 ground);
  // A panel larger than the picture shows its middle.
  const int left = (full_w - rect_.w) / 2, top = (full_h - rect_.h) / 2;
  const auto put = [&](int fx, int fy, Ink ink) {
    for (int dy = 0; dy < scale; ++dy)
      for (int dx = 0; dx < scale; ++dx) {
        // Moves from the whole panel's window pixels to those of the cut one; whatever falls
        // outside is skipped, so callers need not clip.
        const int x = fx * scale + dx - left, y = fy * scale + dy - top;
        if (x < 0 || y < 0 || x >= rect_.w || y >= rect_.h) continue;
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(rect_.w) +
                static_cast<std::size_t>(x)] = ink;
      }
  };
  const int w = full_w / scale, h = full_h / scale;
  for (int x = 0; x < w; ++x) put(x, 0, border), put(x, h - 1, border);
  for (int y = 0; y < h; ++y) put(0, y, border), put(w - 1, y, border);
  const auto& font = device::font_8x8();
  for (std::size_t n = 0; n < lines_.size(); ++n) {
    const Ink ink = n == 0 ? heading : text;
    const int y0 = kMargin + static_cast<int>(n) * kLine;
    for (std::size_t i = 0; i < lines_[n].size(); ++i) {
      // The cast keeps bytes above 127 from becoming a negative index.
      const auto& glyph = font[static_cast<unsigned char>(lines_[n][i])];
      const int x0 = kMargin + static_cast<int>(i) * kGlyph;
      // The top bit of a glyph's row is its leftmost pixel, hence the shift by 7 - gx.
      for (int gy = 0; gy < kGlyph; ++gy)
        for (int gx = 0; gx < kGlyph; ++gx)
          if ((glyph[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) put(x0 + gx, y0 + gy, ink);
    }
  }
}

}  // namespace tumblex::host
