// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "device/tune.hpp"

namespace tumblex::device {
namespace {

TEST(Tune, TheLoseTune) {
  Tune tune;
  ASSERT_TRUE(parse_tune("o1t120fet100l2d#", tune));
  ASSERT_EQ(tune.size, 6u);
  // Each note gives two parts, the tone and then a silence with hz 0. The silence is about an
  // eighth of the note: the last one has 630 + 90 = 720 fast ticks.
  const TunePart expected[] = {{175, 262}, {0, 37}, {165, 262}, {0, 37}, {156, 630}, {0, 90}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(tune.parts[i].hz, expected[i].hz) << i;
    EXPECT_EQ(tune.parts[i].fast_ticks, expected[i].fast_ticks) << i;
  }
}

TEST(Tune, NotationDefaultsCaseAndSharps) {
  Tune a, b;
  ASSERT_TRUE(parse_tune("C", a));  // octave 4, tempo 120, quarter notes
  ASSERT_TRUE(parse_tune("o4 t120 l4 c", b));
  EXPECT_EQ(a.parts[0].hz, 1047);  // 4186 / 4 = 1046.5, a half going up
  EXPECT_EQ(a.parts[0].hz, b.parts[0].hz);
  Tune sharp, plus;
  ASSERT_TRUE(parse_tune("O6A#", sharp));
  ASSERT_TRUE(parse_tune("o6a+", plus));
  EXPECT_EQ(sharp.parts[0].hz, 7459);
  EXPECT_EQ(plus.parts[0].hz, 7459);
  EXPECT_EQ(note_frequency(0, 0), 65);  // 4186 / 64 = 65.4
}

TEST(Tune, MalformedTextIsRejected) {
  Tune t;
  // These are an octave above 6, an unknown letter, a tempo without its number, a length of zero,
  // and a good tune spoiled by its last character.
  for (const char* text : {"o7c", "x", "t", "l0c", "o1t120fet100l2d#?"})
    EXPECT_FALSE(parse_tune(text, t)) << text;
}

}  // namespace
}  // namespace tumblex::device
