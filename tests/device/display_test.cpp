// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "device/display.hpp"
#include "device/halt.hpp"
#include "device/palette.hpp"
#include "device/text.hpp"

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

// The one call for a run of boxes with dots draws what box-then-dot calls draw:
// star-like 3 x 3 boxes at every edge and at halves, boxes of other sizes and
// swapped corners, coordinates far off the screen or not numbers, later boxes
// over earlier dots, runs of every length up to a full one, and several runs one after another.
TEST(Display, BoxesAroundPointsDrawWhatBoxThenDotDraws) {
  std::mt19937 gen(7);
  auto pick = [&](std::initializer_list<float> edges) {
    const float e = *(edges.begin() + gen() % edges.size());
    const float frac[] = {0, 0.5f, -0.5f, 0.25f, 0.49999997f, 0.7f};
    return e + frac[gen() % 6] + static_cast<float>(gen() % 3) - 1;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Mostly the stars' boxes, a pixel on every side; now and then others.
  const float halves[][2] = {{1, 1},       {1, 1},  {1, 1}, {0, 0},
                             {1.5f, 0.5f}, {-1, 1}, {6, 4}, {0.5f, 1}};
  for (int round = 0; round < 400; ++round) {
    const auto [w, h] = halves[round % 8];
    std::vector<Point> points(static_cast<std::size_t>(1 + gen() % 140));
    for (auto& p : points) {
      p = {pick({0, 1, 100, 160.5f, 317, 318, 319, 320}), pick({0, 1, 3, 100, 198, 199, 200, 201})};
      if (gen() % 10 == 0) p.x = gen() % 2 ? nan : -inf;
      if (gen() % 10 == 0) p.y = gen() % 2 ? 3e9f : -1e12f;
    }
    Display want, got;
    want.set_mode();
    got.set_mode();
    want.fill_box(0, 0, 319, 199, 9);
    got.fill_box(0, 0, 319, 199, 9);
    const int box_c = round % 3 == 0 ? Display::kCurrentColour : 0;
    const int dot_c = 15 + 256 * (round % 2);
    for (const auto& p : points) {
      want.fill_box(p.x - w, p.y - h, p.x + w, p.y + h, box_c);
      want.set_pixel(p.x, p.y, dot_c);
    }
    got.fill_boxes_around_points(points, w, h, box_c, dot_c);
    ASSERT_EQ(got.pixels(), want.pixels()) << "round " << round;
  }
}

// The display leaves out the stores of vertical lines drawn again over rows
// that still hold them; whatever was drawn between, the picture is the one a
// display that remembers nothing draws.
TEST(Display, RememberedLinesNeverChangeThePicture) {
  std::mt19937 gen(11);
  auto coin = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  // Near the lines' columns most of the time, anywhere now and then.
  const float columns[] = {40, 300, 41.5f, 0, 319};
  auto near_x = [&] {
    return coin(4) == 0 ? static_cast<float>(coin(340)) - 10
                        : columns[coin(5)] + static_cast<float>(coin(7)) - 3 + 0.5f * coin(2);
  };
  auto any_y = [&] { return static_cast<float>(coin(230)) - 15; };
  Display got, want;
  TextGrid got_text(got), want_text(want);
  got.set_mode();
  want.set_mode();
  Display sprite;
  sprite.set_mode();
  sprite.line(0, 0, 9, 7, 5);
  const Image image = sprite.capture(0, 0, 9, 7);
  for (int step = 0; step < 20000; ++step) {
    want.forget_what_stands();
    const int op = coin(12);
    const int colour = coin(3) == 0 ? Display::kCurrentColour : 15 * coin(2) + coin(2);
    auto both = [&](auto&& draw) { draw(got, got_text), draw(want, want_text); };
    if (op <= 3) {  // the walls, again and again, now and then in another colour
      const float x = columns[coin(3)], y1 = coin(3) == 0 ? any_y() : 1,
                  y2 = coin(3) == 0 ? any_y() : 200;
      both([&](Display& d, TextGrid&) { d.line(x, y1, x, y2, op == 3 ? colour : 15); });
    } else if (op == 4) {
      const float x1 = near_x(), x2 = near_x(), y1 = any_y(), y2 = coin(2) ? y1 : any_y();
      both([&](Display& d, TextGrid&) { d.line(x1, y1, x2, y2, colour); });
    } else if (op == 5) {
      const float x = near_x(), y = any_y(), w = static_cast<float>(coin(14));
      const float h = static_cast<float>(coin(3));
      both([&](Display& d, TextGrid&) { d.fill_box(x, y, x + w, y + h, colour); });
    } else if (op == 6) {
      std::vector<Point> points(static_cast<std::size_t>(1 + coin(50)));
      for (auto& p : points) p = {near_x(), any_y()};
      both([&](Display& d, TextGrid&) { d.fill_boxes_around_points(points, 1, 1, 0, 15); });
    } else if (op == 7) {
      const float x = near_x(), y = any_y();
      both([&](Display& d, TextGrid&) { d.set_pixel(x, y, colour); });
    } else if (op == 8) {
      const float x = std::clamp(near_x(), 0.0f, 310.0f), y = static_cast<float>(coin(193));
      both([&](Display& d, TextGrid&) { d.draw_xor(x, y, image); });
    } else if (op == 9) {  // text over the walls, sometimes scrolling the screen up
      const int row = coin(4) == 0 ? 24 : 1 + coin(3), column = 1 + coin(40);
      const bool newline = coin(3) == 0;
      both([&](Display& d, TextGrid& t) {
        d.set_colour(colour == Display::kCurrentColour ? 14 : colour);
        t.locate(row, column);
        t.print("Score: 10 ", newline);
      });
    } else if (op == 10 && coin(20) == 0) {
      both([&](Display& d, TextGrid&) { d.clear(); });
    }
    ASSERT_EQ(got.pixels(), want.pixels()) << "step " << step << ", drawing " << op;
  }
}

}  // namespace
}  // namespace tumblex::device
