// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/pictures/viewport.hpp"

#include <algorithm>
#include <cmath>

#include "device/display.hpp"

namespace tumblex::host {
namespace {

constexpr int kWidth = device::kScreenWidth;
constexpr int kHeight = device::kScreenHeight;
constexpr int kMonitorHeight = 240;  // 4:3: each pixel 1.2 times as tall as wide
constexpr int kDefaultScale = 3;
// The smallest whole blocks that keep a monitor's 4:3: 5 across, 6 down.
constexpr int kMonitorBlockW = 5;
constexpr int kMonitorBlockH = 6;

int shown_height(bool square_pixels) {
  return square_pixels ? kHeight : kMonitorHeight;
}

Rect centred(int w, int h, int area_w, int area_h) {
  return {(area_w - w) / 2, (area_h - h) / 2, w, h};
}

// Whole steps only: the 4:3 shape by blocks of 5 x 6 (1600 x 1200, or a
// multiple) where they fit, else square pixels, the largest that fit.
PictureLayout integer_layout(int w, int h, bool square_pixels) {
  if (!square_pixels) {
    // An area of 2560 x 1440 gives k = 1, a 1600 x 1200 picture at (480, 120). At 1920 x 1080 the
    // height gives k = 0, and square pixels below make it 1600 x 1000.
    const int k = std::min(w / (kMonitorBlockW * kWidth), h / (kMonitorBlockH * kHeight));
    if (k >= 1) {
      const int pw = k * kMonitorBlockW * kWidth, ph = k * kMonitorBlockH * kHeight;
      return {centred(pw, ph, w, h), pw, ph, false};
    }
  }
  // At least one step even where it does not fit: an area 300 wide still gets 320, and centring
  // puts its left edge at -10.
  const int n = std::max(1, std::min(w / kWidth, h / kHeight));
  return {centred(n * kWidth, n * kHeight, w, h), n * kWidth, n * kHeight, false};
}

}  // namespace

// Fits the largest picture of the wanted shape, then picks the whole steps it is smoothed from.
// For 1000 x 700 at 4:3 the scale is about 2.917, the picture 933 x 700 and the steps 640 x 600;
// they differ, so the last field is true.
PictureLayout layout_picture(int w, int h, PictureShape shape) {
  if (w <= 0 || h <= 0) return {};
  if (shape.integer_scale) return integer_layout(w, h, shape.square_pixels);
  const int shown_h = shown_height(shape.square_pixels);
  const double scale = std::min(static_cast<double>(w) / kWidth, static_cast<double>(h) / shown_h);
  const int pw = std::clamp(static_cast<int>(std::lround(kWidth * scale)), 1, w);
  const int ph = std::clamp(static_cast<int>(std::lround(shown_h * scale)), 1, h);
  // Steps never go below one screen, so a picture smaller than 320 x 200 is shrunk from the full
  // screen.
  const int step_w = std::max(1, pw / kWidth) * kWidth;
  const int step_h = std::max(1, ph / kHeight) * kHeight;
  return {centred(pw, ph, w, h), step_w, step_h, step_w != pw || step_h != ph};
}

WindowSize window_size(int scale, bool square_pixels) {
  return {scale * kWidth, scale * shown_height(square_pixels)};
}

int default_scale(int usable_w, int usable_h, bool square_pixels) {
  if (usable_w <= 0 || usable_h <= 0) return kDefaultScale;
  // Tries 3, then 2: with 1366 x 700 usable, 960 x 720 is too tall and 640 x 480 fits. Scale 1 is
  // returned without a test, so that window may be larger than the usable area.
  for (int scale = kDefaultScale; scale > 1; --scale) {
    const WindowSize size = window_size(scale, square_pixels);
    if (size.w <= usable_w && size.h <= usable_h) return scale;
  }
  return 1;
}

WindowSize fit_window(int usable_w, int usable_h, bool square_pixels) {
  const int shown_h = shown_height(square_pixels);
  const double scale =
      std::min(static_cast<double>(usable_w) / kWidth, static_cast<double>(usable_h) / shown_h);
  // Cut down, not rounded, so the window stays inside the area: a height of 751.5 becomes 751. The
  // inner max keeps the clamp's bounds in order when the usable size is zero or less.
  return {std::clamp(static_cast<int>(kWidth * scale), 1, std::max(1, usable_w)),
          std::clamp(static_cast<int>(shown_h * scale), 1, std::max(1, usable_h))};
}

WindowSize integer_window(int usable_w, int usable_h, bool square_pixels) {
  const WindowSize monitor{kMonitorBlockW * kWidth, kMonitorBlockH * kHeight};
  if (!square_pixels && monitor.w <= usable_w && monitor.h <= usable_h) return monitor;
  // With 1920 x 1080 usable at 4:3 this gives 960 x 720, in which integer_layout places 960 x 600
  // with 60 rows free above and below.
  return window_size(default_scale(usable_w, usable_h, square_pixels), square_pixels);
}

}  // namespace tumblex::host
