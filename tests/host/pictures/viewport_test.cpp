// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/pictures/viewport.hpp"

#include <gtest/gtest.h>

namespace tumblex::host {
namespace {

TEST(Viewport, SharpBilinearLayouts) {
  const PictureShape vga{}, square{true, false}, whole{false, true}, whole_square{true, true};
  struct Case {
    int w, h;
    PictureShape shape;
    PictureLayout want;
  } cases[] = {
      // The default window: 3 x 3 whole steps, then 600 rows to 720.
      {960, 720, vga, {{0, 0, 960, 720}, 960, 600, true}},
      {640, 480, vga, {{0, 0, 640, 480}, 640, 400, true}},
      // A 1920 x 1080 fullscreen: pillarboxed 1440 x 1080, from 1280 x 1000.
      {1920, 1080, vga, {{240, 0, 1440, 1080}, 1280, 1000, true}},
      // A tall window: letterboxed.
      {960, 1000, vga, {{0, 140, 960, 720}, 960, 600, true}},
      // An odd shape: the picture keeps 4:3 and the steps stay whole.
      {1000, 700, vga, {{33, 0, 933, 700}, 640, 600, true}},
      // A high-DPI drawable twice the window's size decides the steps.
      {1920, 1440, vga, {{0, 0, 1920, 1440}, 1920, 1400, true}},
      // Smaller than the screen: one step, then down.
      {160, 120, vga, {{0, 0, 160, 120}, 320, 200, true}},
      // Square pixels at a whole multiple need no smoothing step.
      {960, 600, square, {{0, 0, 960, 600}, 960, 600, false}},
      {1920, 1080, square, {{96, 0, 1728, 1080}, 1600, 1000, true}},
      // Whole steps only: 4:3 by 5 x 6 blocks where they fit, else square pixels.
      {960, 720, whole, {{0, 60, 960, 600}, 960, 600, false}},
      {1920, 1080, whole, {{160, 40, 1600, 1000}, 1600, 1000, false}},
      {1600, 1200, whole, {{0, 0, 1600, 1200}, 1600, 1200, false}},
      {2560, 1440, whole, {{480, 120, 1600, 1200}, 1600, 1200, false}},
      {3200, 2400, whole, {{0, 0, 3200, 2400}, 3200, 2400, false}},
      {1280, 1000, whole, {{0, 100, 1280, 800}, 1280, 800, false}},
      {1920, 1200, whole_square, {{0, 0, 1920, 1200}, 1920, 1200, false}},
      {1920, 1080, whole_square, {{160, 40, 1600, 1000}, 1600, 1000, false}},
      // Too small for one whole step: one anyway, centred and cropped.
      {200, 100, whole, {{-60, -50, 320, 200}, 320, 200, false}},
      // A minimised window has nothing to draw on.
      {0, 0, vga, {}},
      {960, 0, whole, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(layout_picture(c.w, c.h, c.shape), c.want) << c.w << " x " << c.h;
}

TEST(Viewport, WholeStepsAreEvenAndTheSmoothStepOnlyGrows) {
  // Every step size is a whole multiple; the smooth step never shrinks a
  // picture that fits one step (no blur from going down).
  for (int w = 320; w <= 2560; w += 37) {
    for (int h = 240; h <= 1600; h += 29) {
      for (bool square : {false, true}) {
        const PictureLayout l = layout_picture(w, h, {square, false});
        ASSERT_EQ(l.step_w % 320, 0);
        ASSERT_EQ(l.step_h % 200, 0);
        ASSERT_LE(l.step_w, l.picture.w);
        ASSERT_LE(l.step_h, l.picture.h);
        ASSERT_LE(l.picture.w, w);
        ASSERT_LE(l.picture.h, h);
        ASSERT_TRUE(l.picture.w == w || l.picture.h == h) << w << " x " << h;
        // The shape: 4:3 or 16:10 to within a pixel of rounding.
        const double shown_h = square ? 200.0 : 240.0;
        ASSERT_NEAR(l.picture.w * shown_h / 320.0, l.picture.h, 1.0) << w << " x " << h;
      }
    }
  }
}

TEST(Viewport, WindowSizes) {
  EXPECT_EQ(window_size(3, false), (WindowSize{960, 720}));
  EXPECT_EQ(window_size(3, true), (WindowSize{960, 600}));
  EXPECT_EQ(window_size(1, false), (WindowSize{320, 240}));
  EXPECT_EQ(window_size(16, false), (WindowSize{5120, 3840}));
  EXPECT_EQ(default_scale(0, 0, false), 3);        // desktop unknown
  EXPECT_EQ(default_scale(1920, 1080, false), 3);  // fits
  EXPECT_EQ(default_scale(1366, 700, false), 2);   // 720 rows do not fit
  EXPECT_EQ(default_scale(1366, 700, true), 3);    // 600 rows do
  EXPECT_EQ(default_scale(600, 400, false), 1);
}

TEST(Viewport, WindowsForTheDisplay) {
  // A --scale too large: the largest window of the shape the usable area takes.
  EXPECT_EQ(fit_window(1920, 1050, false), (WindowSize{1400, 1050}));
  EXPECT_EQ(fit_window(1920, 1050, true), (WindowSize{1680, 1050}));
  EXPECT_EQ(fit_window(1000, 2000, false), (WindowSize{1000, 750}));
  // --integer-scale: 1600 x 1200 where it fits.
  EXPECT_EQ(integer_window(1920, 1200, false), (WindowSize{1600, 1200}));
  EXPECT_EQ(integer_window(1920, 1080, false), (WindowSize{960, 720}));
  EXPECT_EQ(integer_window(1920, 1200, true), (WindowSize{960, 600}));
  EXPECT_EQ(integer_window(0, 0, false), (WindowSize{960, 720}));
}

}  // namespace
}  // namespace tumblex::host
