// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/pictures/picture_timeline.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tumblex::host {
namespace {

// Shows a display to a PictureTimeline at chosen virtual times and compares what reaches its sink:
// each picture with its start and length in units of the file. A picture's length is known only
// when a different one comes or when end() is called, so the last picture needs end() to be given
// out. The sink records the first pixel alone, the one that paint() sets.
struct Shown {
  std::uint8_t first_pixel;
  std::int64_t at, length;
  friend bool operator==(const Shown&, const Shown&) = default;
};

struct Pictures final : PictureSink {
  void picture(const device::Pixels& pixels, std::int64_t at, std::int64_t length) override {
    got.push_back({pixels[0], at, length});
  }
  std::vector<Shown> got;
};

// An origin far from zero, so that a time counted from zero instead of from the origin gives a
// plainly wrong unit.
constexpr device::Time kOrigin = 1000 * device::kPeriodsPerSecond;
// This is the number of units in a second, which makes one unit a millisecond.
constexpr std::int64_t kMillisecond = 1000;
// Virtual time `ms` milliseconds after the origin, to the nearest period.
constexpr device::Time at_ms(std::int64_t ms) {
  // Multiplying before dividing keeps the part of a period that a millisecond has over: with
  // 1193182 periods a second, 100 ms are 119318 periods, where dividing first would give 119300.
  return kOrigin + static_cast<device::Time>(ms * device::kPeriodsPerSecond / 1000);
}

void paint(device::Display& display, int colour) {
  display.set_pixel(0, 0, colour);
}

TEST(PictureTimeline, EachPictureLastsUntilTheNextDifferentOne) {
  Pictures sink;
  PictureTimeline timeline(sink, kOrigin, kMillisecond);
  device::Display display;
  paint(display, 1);
  // The first picture is shown from the file's start, whenever it first came.
  timeline.shown(display, at_ms(30));
  paint(display, 2);
  timeline.shown(display, at_ms(100));
  timeline.shown(display, at_ms(150));  // nothing drawn since
  // Marks the display as drawn on without changing a pixel, so the timeline has to compare the
  // pixels to see that picture 2 goes on.
  display.touch();
  timeline.shown(display, at_ms(200));  // drawn again the same
  paint(display, 3);
  timeline.shown(display, at_ms(250));
  timeline.end(at_ms(400));
  // Picture 1 starts at 0 although it was shown at 30. Picture 2 runs through the calls at 150 and
  // 200 until 250, which makes it 150 long.
  EXPECT_EQ(sink.got, (std::vector<Shown>{{1, 0, 100}, {2, 100, 150}, {3, 250, 150}}));
  EXPECT_EQ(timeline.pictures(), 3);
}

TEST(PictureTimeline, TwoPicturesWithinOneUnitKeepTheLater) {
  Pictures sink;
  PictureTimeline timeline(sink, kOrigin, kMillisecond);
  device::Display display;
  paint(display, 1);
  timeline.shown(display, at_ms(0));
  paint(display, 2);
  timeline.shown(display, at_ms(10));
  paint(display, 3);
  // A hundred periods are less than a tenth of a millisecond, so both pictures fall on unit 10.
  // The earlier would have length 0 and is never given to the sink.
  timeline.shown(display, at_ms(10) + 100);  // the same millisecond
  timeline.end(at_ms(20));
  EXPECT_EQ(sink.got, (std::vector<Shown>{{1, 0, 10}, {3, 10, 10}}));
}

TEST(PictureTimeline, TheLastPictureLastsAtLeastOneUnitAndNoneGivesNothing) {
  Pictures sink;
  PictureTimeline none(sink, kOrigin, kMillisecond);
  none.end(at_ms(100));
  EXPECT_TRUE(sink.got.empty());
  PictureTimeline timeline(sink, kOrigin, kMillisecond);
  device::Display display;
  paint(display, 1);
  timeline.shown(display, at_ms(0));
  paint(display, 2);
  timeline.shown(display, at_ms(50));
  // Start and end are both unit 50. The length of 0 is raised to 1, so the pictures end at 51.
  timeline.end(at_ms(50));  // ends where the last picture began
  EXPECT_EQ(sink.got, (std::vector<Shown>{{1, 0, 50}, {2, 50, 1}}));
}

TEST(PictureTimeline, UnitsAreTheNearestWithHalvesAwayFromZero) {
  Pictures sink;
  const std::int64_t second = device::kPeriodsPerSecond;
  struct Case {
    std::int64_t units_per_second;
    device::Time periods;
    std::int64_t want;
  } cases[] = {
      {second, 0, 0},
      {second, 12345, 12345},  // every period counted
      {1000, 596, 0},          // 0.4995 ms
      {1000, 597, 1},          // 0.5003 ms
      {1, 596590, 0},          // a period short of half a second
      {1, 596591, 1},          // exactly half a second
      {1000, static_cast<device::Time>(second), 1000},
      // Twelve hours, counted without overflow.
      {second, static_cast<device::Time>(12 * 3600 * second), 12 * 3600 * second},
      {1000, static_cast<device::Time>(12 * 3600 * second), 12 * 3600 * 1000},
  };
  for (const Case& c : cases) {
    // units() needs no picture to have been shown: it only takes the origin off and scales the
    // rest. Twelve hours are 51545462400 periods, more than 32 bits can hold.
    const PictureTimeline timeline(sink, kOrigin, c.units_per_second);
    EXPECT_EQ(timeline.units(kOrigin + c.periods), c.want)
        << c.periods << " periods at " << c.units_per_second << " a second";
  }
}

}  // namespace
}  // namespace tumblex::host
