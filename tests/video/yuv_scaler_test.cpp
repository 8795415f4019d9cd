// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/video/yuv_scaler.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <vector>

namespace tumblex::video_test {
namespace {

// Holds the YUV scaler to two references. The first test converts the RGB picture of SharpScaler
// with floating-point arithmetic and allows a small error; the second changes a screen step by
// step and wants one long-lived scaler to match a new one exactly. Planes owns the output of both,
// with a chroma sample for each 2 x 2 block, so the sizes used are even.
struct Planes {
  std::vector<std::uint8_t> y, u, v;
  int w, h;
  Planes(int w_, int h_)
      : y(static_cast<std::size_t>(w_) * h_),
        u(static_cast<std::size_t>(w_ / 2) * (h_ / 2)),
        v(static_cast<std::size_t>(w_ / 2) * (h_ / 2)),
        w(w_),
        h(h_) {}
  // The last three values are the row strides. The pointers reach into this object's vectors, so
  // the view must not outlive it.
  host::YuvPlanes view() { return {y.data(), u.data(), v.data(), w, w / 2, w / 2}; }
};

// A fixed seed gives the same picture on each run, so a failure can be repeated.
device::Pixels noise(unsigned seed) {
  std::mt19937 random(seed);
  device::Pixels p;
  for (auto& c : p) c = static_cast<std::uint8_t>(random() % 256);
  return p;
}

// Limited-range BT.709 of an RGB colour.
void expected_yuv(const std::uint8_t* rgb, double& y, double& u, double& v) {
  const double r = rgb[0], g = rgb[1], b = rgb[2];
  const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  // White has luma 255 and gives 16 + 219 = 235; black gives 16.
  y = 16 + luma * 219 / 255;
  // Pure blue: (255 - 18.411) / 1.8556 = 127.5, scaled to 112, so u is 240.
  u = 128 + (b - luma) / 1.8556 * 224 / 255;
  v = 128 + (r - luma) / 1.5748 * 224 / 255;
}

TEST(YuvScaler, IsTheWindowsPictureConverted) {
  const auto& palette = device::default_palette();
  std::array<std::uint32_t, 256> words{};
  for (std::size_t i = 0; i < 256; ++i)
    words[i] = std::uint32_t{palette[i].r} << 16 | std::uint32_t{palette[i].g} << 8 | palette[i].b;
  const device::Pixels screen = noise(1);
  // Three times across and 3.6 down, then one to one, then fractional both ways (3.125 and 3.75).
  for (const auto& [w, h] : {std::pair{960, 720}, std::pair{320, 200}, std::pair{1000, 750}}) {
    host::SharpScaler window;
    window.plan(w, h, host::sharp_step(w, 320), host::sharp_step(h, 200));
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(w) * h);
    window.draw(screen.data(), words.data(), rgb.data(), w);
    host::YuvScaler scaler(w, h, palette);
    Planes out(w, h);
    scaler.scale(screen, out.view());
    double worst_y = 0, worst_c = 0;
    for (int j = 0; j < h; j += 2) {
      for (int i = 0; i < w; i += 2) {
        double su = 0, sv = 0;
        for (int k = 0; k < 4; ++k) {
          // k runs over the block as (0,0), (1,0), (0,1), (1,1); luma is compared at each pixel,
          // chroma as the mean of the four.
          const int x = i + k % 2, y = j + k / 2;
          const std::uint32_t c = rgb[static_cast<std::size_t>(y) * w + x];
          const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(c >> 16),
                                         static_cast<std::uint8_t>(c >> 8),
                                         static_cast<std::uint8_t>(c)};
          double ey, eu, ev;
          expected_yuv(bytes, ey, eu, ev);
          worst_y = std::max(worst_y, std::abs(ey - out.y[static_cast<std::size_t>(y) * w + x]));
          su += eu / 4;
          sv += ev / 4;
        }
        // At w = 960, the block at i = 4, j = 2 is sample 1 * 480 + 2 = 482.
        const std::size_t c = static_cast<std::size_t>(j / 2) * (w / 2) + i / 2;
        worst_c = std::max({worst_c, std::abs(su - out.u[c]), std::abs(sv - out.v[c])});
      }
    }
    // The palette rounded to whole steps, and each blend rounded down.
    EXPECT_LE(worst_y, 2.0) << w << "x" << h;
    EXPECT_LE(worst_c, 2.0) << w << "x" << h;
  }
}

TEST(YuvScaler, RedoingOnlyWhatChangedGivesTheWholePicture) {
  const auto& palette = device::default_palette();
  for (const auto& [w, h] : {std::pair{960, 720}, std::pair{500, 300}, std::pair{16, 16}}) {
    host::YuvScaler running(w, h, palette);
    Planes kept(w, h);
    device::Pixels screen = noise(2);
    // Fills the planes once; later steps reuse both scaler and planes, so a changed part that was
    // missed would keep old values.
    running.scale(screen, kept.view());
    std::mt19937 random(3);
    for (int step = 0; step < 30; ++step) {
      // Dots, a short run, a whole row, pixels at the edges of the pieces compared.
      for (int k = 0; k < 20; ++k)
        screen[random() % screen.size()] = static_cast<std::uint8_t>(random());
      // Leaving out the last 40 starts keeps the 37 pixels inside the screen.
      const std::size_t run = random() % (screen.size() - 40);
      std::fill_n(screen.begin() + static_cast<std::ptrdiff_t>(run), 37,
                  static_cast<std::uint8_t>(step % 7 == 0 ? 0 : 15));
      if (step % 5 == 0) std::fill_n(screen.begin() + (step * 7 % 200) * 320, 320, std::uint8_t{4});
      // Flipping all bits always alters the pixel, where a random write might store the value
      // already there.
      screen[(step * 13 % 200) * 320 + 15] ^= 0xFF;
      screen[(step * 17 % 200) * 320 + 16] ^= 0xFF;
      // The last step replaces the whole screen at once.
      if (step == 29) screen = noise(4);
      running.scale(screen, kept.view());
      // Having seen no earlier picture, this scaler has nothing to carry over.
      host::YuvScaler fresh(w, h, palette);
      Planes whole(w, h);
      fresh.scale(screen, whole.view());
      ASSERT_EQ(kept.y, whole.y) << w << "x" << h << " step " << step;
      ASSERT_EQ(kept.u, whole.u) << w << "x" << h << " step " << step;
      ASSERT_EQ(kept.v, whole.v) << w << "x" << h << " step " << step;
    }
  }
}

}  // namespace
}  // namespace tumblex::video_test
