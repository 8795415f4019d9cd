#include <gtest/gtest.h>

#include "device/display.hpp"
#include "device/halt.hpp"
#include "device/palette.hpp"

namespace tumblex::device {
namespace {

int count_colour(const Display& d, int c) {
  int n = 0;
  for (auto p : d.pixels()) n += p == c;
  return n;
}

TEST(Display, SetModeGivesBlackScreenWhiteInkAndVgaPalette) {
  Display d;
  d.set_mode();
  EXPECT_EQ(d.colour(), 15);
  EXPECT_EQ(count_colour(d, 0), kScreenWidth * kScreenHeight);
  const auto& p = default_palette();
  EXPECT_EQ(p[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(p[15], (Rgb{255, 255, 255}));
  for (int i = 248; i < 256; ++i) EXPECT_EQ(p[i], (Rgb{0, 0, 0})) << i;
  EXPECT_EQ(p[1], (Rgb{0, 0, 170}));
  EXPECT_EQ(p[31], (Rgb{255, 255, 255}));
}

TEST(Display, FractionalCoordinatesRoundHalfToEven) {
  struct Case {
    float x, y;
    int px, py;
  } cases[] = {{2.5f, 3.5f, 2, 4}, {2.4f, 3.6f, 2, 4}, {0.5f, 199.5f, 0, -1}, {-0.5f, 1.5f, 0, 2}};
  for (const auto& c : cases) {
    Display d;
    d.set_mode();
    d.set_pixel(c.x, c.y, 15);
    if (c.py < 0) {
      EXPECT_EQ(count_colour(d, 15), 0) << c.x << "," << c.y;  // 199.5 -> 200: off the screen
    } else {
      EXPECT_EQ(d.at(c.px, c.py), 15) << c.x << "," << c.y;
      EXPECT_EQ(count_colour(d, 15), 1);
    }
  }
}

TEST(Display, DotsOffTheScreenDrawNothing) {
  Display d;
  d.set_mode();
  for (auto [x, y] : {std::pair{10.f, 200.f}, {10.f, -1.f}, {320.f, 5.f}, {-1.f, 5.f}})
    d.set_pixel(x, y, 15);
  EXPECT_EQ(count_colour(d, 15), 0);
}

TEST(Display, BoxesIncludeBothCornersInAnyOrderAndClip) {
  Display d;
  d.set_mode();
  d.fill_box(12, 7, 10, 5, 4);  // corners swapped
  EXPECT_EQ(count_colour(d, 4), 9);
  EXPECT_EQ(d.at(10, 5), 4);
  EXPECT_EQ(d.at(12, 7), 4);

  d.fill_box(315, 195, 330, 210, 9);  // past the bottom-right corner: filled up to it
  EXPECT_EQ(count_colour(d, 9), 5 * 5);

  d.fill_box(-20, -20, -1, 50, 7);  // wholly off the screen
  d.fill_box(400, 10, 500, 20, 7);
  EXPECT_EQ(count_colour(d, 7), 0);
}

TEST(Display, LinesIncludeEndPointsAndClip) {
  Display d;
  d.set_mode();
  d.line(40, 1, 40, 200);  // the bottom point is off the screen
  EXPECT_EQ(count_colour(d, 15), 199);
  EXPECT_EQ(d.at(40, 199), 15);
  EXPECT_EQ(d.at(40, 0), 0);

  Display e;
  e.set_mode();
  e.line(-10, -10, 10, 10, 3);  // diagonal, partly off the screen
  EXPECT_EQ(count_colour(e, 3), 11);
  EXPECT_EQ(e.at(0, 0), 3);
  EXPECT_EQ(e.at(10, 10), 3);
}

TEST(Display, CaptureAndXorDrawing) {
  Display d;
  d.set_mode();
  d.set_pixel(1, 1, 255);
  d.set_pixel(2, 1, 15);
  d.set_pixel(3, 2, 0);
  const Image img = d.capture(1, 1, 3, 2);
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(img.at(0, 0), 255);
  EXPECT_EQ(img.at(1, 0), 15);

  d.clear();
  d.set_pixel(100, 50, 15);  // a white star under the image's 255 pixel
  d.draw_xor(100, 50, img);
  EXPECT_EQ(d.at(100, 50), 240);
  EXPECT_EQ(d.at(101, 50), 15);
  d.draw_xor(100, 50, img);  // twice restores
  EXPECT_EQ(d.at(100, 50), 15);
  EXPECT_EQ(d.at(101, 50), 0);
}

TEST(Display, ImageNotWhollyOnTheScreenIsAnIllegalCall) {
  Display d;
  d.set_mode();
  d.fill_box(0, 0, 5, 5, 15);
  const Image img = d.capture(0, 0, 5, 5);
  EXPECT_NO_THROW(d.draw_xor(314, 194, img));
  for (auto [x, y] : {std::pair{315.f, 10.f}, {10.f, 195.f}, {-1.f, 10.f}, {10.f, -1.f}}) {
    try {
      d.draw_xor(x, y, img);
      ADD_FAILURE() << "drawn at " << x << "," << y;
    } catch (const Halt& halt) {
      EXPECT_EQ(halt.status, 1);
      EXPECT_STREQ(halt.message, "Illegal function call");
    }
  }
  EXPECT_THROW(d.capture(310, 190, 320, 199), Halt);
}

}  // namespace
}  // namespace tumblex::device
