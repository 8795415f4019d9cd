/*
 * Works out where the screen's picture goes in a drawable area and how large a window to ask for,
 * from sizes alone and with no state kept. A layout holds the centred rectangle, the
 * whole-multiple size to enlarge to first, and whether a smooth step must follow to reach the
 * rectangle.
 */
#include "host/desktop/viewport.hpp"

#include <algorithm>
#include <cmath>

#include "device/display.hpp"

namespace tumblex::host {
namespace {

constexpr int kWidth = device::kScreenWidth;
constexpr int kHeight = device::kScreenHeight;
constexpr int kMonitorHeight = 240;  // 4:3: each pixel 1.2 times as tall as wide
constexpr int kDefaultScale = 3;

int shown_height(bool square_pixels) {
  return square_pixels ? kHeight : kMonitorHeight;
}

Rect centred(int w, int h, int area_w, int area_h) {
  return {(area_w - w) / 2, (area_h - h) / 2, w, h};
}

// Whole steps across (nx) and down (ny): the widest that fits, each pixel as
// close to its monitor shape as whole steps allow but never wider than tall.
PictureLayout integer_layout(int w, int h, bool square_pixels) {
  for (int nx = w / kWidth; nx >= 1; --nx) {
    const int shaped = static_cast<int>(
        std::lround(nx * static_cast<double>(shown_height(square_pixels)) / kHeight));
    const int ny = std::min(shaped, h / kHeight);
    // In 1000 x 500 at 4:3, nx 3 is shaped to 4 rows but only 2 fit, so it is passed over; nx 2
    // gives 2 and a 640 x 400 picture.
    if (ny >= nx)
      return {centred(nx * kWidth, ny * kHeight, w, h), nx * kWidth, ny * kHeight, false};
  }
  // Not even one whole step fits: the rectangle keeps its full size and may start at a negative x
  // or y, so the drawing code has to crop.
  return {centred(kWidth, kHeight, w, h), kWidth, kHeight, false};
}

}  // namespace

PictureLayout layout_picture(int w, int h, PictureShape shape) {
  if (w <= 0 || h <= 0) return {};
  if (shape.integer_scale) return integer_layout(w, h, shape.square_pixels);
  const int shown_h = shown_height(shape.square_pixels);
  const double scale = std::min(static_cast<double>(w) / kWidth, static_cast<double>(h) / shown_h);
  const int pw = std::clamp(static_cast<int>(std::lround(kWidth * scale)), 1, w);
  const int ph = std::clamp(static_cast<int>(std::lround(shown_h * scale)), 1, h);
  // For 1000 x 700 at 4:3 the picture is 933 x 700 and the step 640 x 600, so smooth is set.
  const int step_w = std::max(1, pw / kWidth) * kWidth;
  const int step_h = std::max(1, ph / kHeight) * kHeight;
  return {centred(pw, ph, w, h), step_w, step_h, step_w != pw || step_h != ph};
}

WindowSize window_size(int scale, bool square_pixels) {
  return {scale * kWidth, scale * shown_height(square_pixels)};
}

int default_scale(int usable_w, int usable_h, bool square_pixels) {
  if (usable_w <= 0 || usable_h <= 0) return kDefaultScale;
  for (int scale = kDefaultScale; scale > 1; --scale) {
    const WindowSize size = window_size(scale, square_pixels);
    if (size.w <= usable_w && size.h <= usable_h) return scale;
  }
  return 1;
}

}  // namespace tumblex::host
