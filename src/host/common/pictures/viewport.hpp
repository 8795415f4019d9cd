// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tumblex::host {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct PictureShape {
  bool square_pixels = false;  // 320 x 200 instead of the 4:3 of a VGA monitor
  // Whole steps only, no final smoothing step: 4:3 by blocks of 5 x 6 where they
  // fit, else square pixels.
  bool integer_scale = false;
};

// Where the 320 x 200 picture goes in a drawable area, and how it gets there:
// nearest-neighbour to `steps` (whole multiples of 320 and 200), then, when
// `smooth`, one linear step from there to `picture`. Sharp bilinear: no blur, no
// uneven pixel widths.
struct PictureLayout {
  Rect picture;
  int step_w = 0;
  int step_h = 0;
  bool smooth = false;
  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// The layout in a drawable of w x h pixels (letterboxed, centred). An empty
// drawable (a minimised window) gives an empty picture.
PictureLayout layout_picture(int w, int h, PictureShape shape);

struct WindowSize {
  int w = 0;
  int h = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window for --scale N: N x 320 by N x 240, or N x 200 with square pixels.
WindowSize window_size(int scale, bool square_pixels);

// The scale of the window when none is asked for: 3, or less if the usable
// desktop area (0 x 0 when unknown) is smaller than that window.
int default_scale(int usable_w, int usable_h, bool square_pixels);

// The largest window of the picture's shape within a usable area (a --scale
// too large for it).
WindowSize fit_window(int usable_w, int usable_h, bool square_pixels);

// The window for --integer-scale when no scale is asked for: 1600 x 1200 (5 x 6
// blocks, 4:3) where the usable area takes it, else the default window.
WindowSize integer_window(int usable_w, int usable_h, bool square_pixels);

}  // namespace tumblex::host
