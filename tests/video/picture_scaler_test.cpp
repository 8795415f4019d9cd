#include "host/video/picture_scaler.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tumblex::video_test {
namespace {

using host::ScaleTap;

TEST(SharpTaps, WholeMultiplesAreNearestAndTheRestOneLinearStep) {
  // 960 across is 3 x 320: each pixel thrice, no mixing.
  const auto across = host::sharp_taps(960, 320);
  for (int x = 0; x < 960; ++x) {
    EXPECT_EQ(across[x].first, x / 3);
    EXPECT_EQ(across[x].weight, 0) << x;
  }
  // 720 down is 3 x 200 = 600 and a linear step: mixing only where two screen rows
  // meet, never more than two rows apart, in order, edges clamped.
  const auto down = host::sharp_taps(720, 200);
  int mixed = 0;
  for (int y = 0; y < 720; ++y) {
    const ScaleTap& t = down[y];
    EXPECT_TRUE(t.second == t.first || t.second == t.first + 1) << y;
    if (t.weight != 0 && t.second != t.first) ++mixed;
    if (y > 0) {
      EXPECT_GE(t.first, down[y - 1].first);
    }
  }
  EXPECT_EQ(down[0].first, 0);
  EXPECT_EQ(down[719].second, 199);
  EXPECT_GT(mixed, 100);
  EXPECT_LT(mixed, 400);  // a sharp picture: most rows are a single screen row
  // A size under the screen's: one linear step, half of each pair.
  const auto small = host::sharp_taps(160, 320);
  EXPECT_EQ(small[0].first, 0);
  EXPECT_EQ(small[0].second, 1);
  EXPECT_EQ(small[0].weight, 128);
  EXPECT_EQ(small[159].second, 319);
}

TEST(PictureScaler, AtTheScreensSizeEachPixelIsItsPaletteColour) {
  device::Pixels screen{};
  for (std::size_t i = 0; i < screen.size(); ++i)
    screen[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  const auto& palette = device::default_palette();
  host::PictureScaler scaler(320, 200);
  std::vector<std::uint8_t> rgb(320 * 200 * 3);
  scaler.scale(screen, palette, rgb);
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const device::Rgb c = palette[screen[i]];
    ASSERT_EQ(rgb[i * 3], c.r) << i;
    ASSERT_EQ(rgb[i * 3 + 1], c.g) << i;
    ASSERT_EQ(rgb[i * 3 + 2], c.b) << i;
  }
}

TEST(PictureScaler, AnEdgeBetweenTwoRowsIsOneSoftStepAtMost) {
  // Rows 0..99 black, 100..199 white, scaled to 960 x 720: the rows of the
  // picture go from black to white once, with at most two grey rows between.
  device::Pixels screen{};
  std::fill(screen.begin() + 100 * 320, screen.end(), std::uint8_t{15});
  host::PictureScaler scaler(960, 720);
  std::vector<std::uint8_t> rgb(960 * 720 * 3);
  scaler.scale(screen, device::default_palette(), rgb);
  int grey = 0, last = -1;
  for (int y = 0; y < 720; ++y) {
    const int v = rgb[static_cast<std::size_t>(y) * 960 * 3 + 500 * 3];
    EXPECT_GE(v, last) << y;
    last = v;
    if (v != 0 && v != device::default_palette()[15].r) ++grey;
  }
  EXPECT_LE(grey, 2);
  EXPECT_GE(grey, 1);
}

}  // namespace
}  // namespace tumblex::video_test
