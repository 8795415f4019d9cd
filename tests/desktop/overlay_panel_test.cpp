// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/overlay_panel.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tumblex::host {
namespace {

TEST(OverlayPanel, CentredOnThePictureAtItsWholeScaleOpaqueAndCutToIt) {
  OverlayPanel panel;
  EXPECT_FALSE(panel.shown());
  panel.set_lines({"Paused", "", "Pause: go on"});
  ASSERT_TRUE(panel.shown());
  struct Case {
    Rect picture;
    int scale;  // font pixels to window pixels
  } cases[] = {
      {{0, 0, 960, 720}, 3},      // the default window
      {{240, 0, 1440, 1080}, 4},  // fullscreen, pillarboxed
      {{0, 0, 320, 240}, 1},
      {{0, 0, 100, 60}, 1},  // smaller than the panel at 1: cut to the picture
  };
  for (const auto& c : cases) {
    panel.fit(c.picture);
    const Rect& r = panel.rect();
    // 12 characters of 8 with 6 on each side; 3 lines of 10, less the last gap.
    const int w = std::min((12 * 8 + 12) * c.scale, c.picture.w);
    const int h = std::min((3 * 10 - 2 + 12) * c.scale, c.picture.h);
    EXPECT_EQ(
        r, (Rect{c.picture.x + (c.picture.w - w) / 2, c.picture.y + (c.picture.h - h) / 2, w, h}))
        << c.picture.w;
    ASSERT_EQ(panel.pixels().size(), static_cast<std::size_t>(w * h));
    const auto count = [&](OverlayPanel::Ink ink) {
      return std::count(panel.pixels().begin(), panel.pixels().end(), ink);
    };
    if (c.scale > 1) {
      EXPECT_EQ(panel.pixels()[0], OverlayPanel::border);
      EXPECT_GT(count(OverlayPanel::heading), 0);
      EXPECT_GT(count(OverlayPanel::text), count(OverlayPanel::heading));
      // Each font pixel is a square of scale x scale.
      EXPECT_EQ(count(OverlayPanel::text) % (c.scale * c.scale), 0);
    }
  }
  // Laid out again only when something changed.
  const auto revision = panel.revision();
  panel.fit(cases[0].picture);
  panel.fit(cases[0].picture);
  EXPECT_EQ(panel.revision(), revision + 1);
  panel.set_lines({});
  EXPECT_FALSE(panel.shown());
}

}  // namespace
}  // namespace tumblex::host
