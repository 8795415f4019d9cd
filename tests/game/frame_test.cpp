// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/game_fixture.hpp"

namespace tumblex::game {
namespace {

using testing::field;
using testing::GameFixture;
using testing::run_script;

struct Frame : GameFixture {};

TEST_F(Frame, StarsWrapOnThe660thAnd283rdMove) {
  struct Case {
    float speed;
    int moves;
  } cases[] = {{0.3f, 660}, {0.7f, 283}};
  for (const auto& c : cases) {
    StarLayer layer{};
    for (auto& s : layer) s = {100, 3};
    int moves = 0;
    do {
      game.draw_star_layer(layer, c.speed);
      ++moves;
    } while (layer[0].y != 3 && moves < 1000);
    EXPECT_EQ(moves, c.moves) << c.speed;
  }
}

TEST_F(Frame, StarBoxCornersAreSingles) {
  // y + 1 = 16.5 in single precision: the box ends on row 16, not 17.
  machine.fill_box(0, 0, 319, 199, 9);
  StarLayer layer{};
  for (auto& s : layer) s = {100, 15.500001f};
  game.draw_star_layer(layer, 0);
  EXPECT_EQ(machine.display().at(101, 16), 0);
  EXPECT_EQ(machine.display().at(101, 17), 9);
}

TEST_F(Frame, LivesIconsBlinkAndAStarUnderOneShows240) {
  machine.clear_screen();
  play.lives = 2;
  machine.set_pixel(10, 30, 15);  // a star under the icon's 255 corner
  game.draw_lives_icons();
  EXPECT_EQ(machine.display().at(10, 30), 240);
  EXPECT_EQ(machine.display().at(14, 41), 15);  // second icon's white tip
  EXPECT_EQ(machine.display().at(14, 51), 0);   // no third icon
  game.draw_lives_icons();
  EXPECT_EQ(machine.display().at(10, 30), 15);
  EXPECT_EQ(machine.display().at(14, 41), 0);
  for (float lives : {0.f, -1.f, 0.5f}) {
    play.lives = lives;
    machine.clear_screen();
    game.draw_lives_icons();
    EXPECT_EQ(machine.display().at(14, 31), 0) << lives;
  }
}

TEST_F(Frame, AStarBoxCutIntoAnIconPutsThatPartOutOfStep) {
  machine.clear_screen();
  play.lives = 1;
  game.draw_lives_icons();  // shown: the tip of the ship at (14, 31) is white
  ASSERT_EQ(machine.display().at(14, 31), 15);
  ASSERT_EQ(machine.display().at(14, 33), 15);
  StarLayer layer{};
  for (auto& s : layer) s = {14, 32};  // a star whose box covers rows 31..33 of the icon
  game.draw_star_layer(layer, 0);
  machine.set_pixel(14, 32, 0);                 // (the star's own dot aside)
  game.draw_lives_icons();                      // hidden again, except where the box blackened it
  EXPECT_EQ(machine.display().at(14, 35), 0);   // in step: hidden
  EXPECT_EQ(machine.display().at(14, 31), 15);  // cut: shown while the rest is hidden
  EXPECT_EQ(machine.display().at(13, 31), 255);
}

TEST_F(Frame, AHalfYDrawsOnTheEvenRow) {
  // From y 2 at 0.5 per frame an asteroid is drawn at rows 2, 2, 3, 4, 4, 4, 5, 6, 6, 6.
  const int rows[] = {2, 2, 3, 4, 4, 4, 5, 6, 6, 6};
  play.rock_a_x = 100;
  play.rock_a_y = 2;
  play.rock_kind = 1;  // game.images().rock_image_1's top-left pixel is white
  play.fall_speed = 0.5f;
  for (int row : rows) {
    machine.clear_screen();
    game.draw_rocks();
    EXPECT_EQ(machine.display().at(100, row), 15) << play.rock_a_y;
    EXPECT_EQ(machine.display().at(100, row - 1), 0) << play.rock_a_y;
    game.move_rocks_and_shot();
  }
}

// Whole runs.

TEST(FrameRuns, OneFramePerTickAndTheFirstRightWallPauseAfter132Frames) {
  auto run = run_script("start 5000\n0 enter\n1 enter\n");
  const auto frames = run->records("frame");
  ASSERT_EQ(frames.size(), 131u);  // the 132nd frame pauses and its wait finds no key
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(field(frames[i], "tick"), std::to_string(i + 2)) << i;
  const auto pauses = run->records("pause");
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_EQ(field(pauses[0], "wall"), "\"right\"");
  EXPECT_EQ(field(frames.back(), "ship_x"), "289");
  EXPECT_EQ(run->records("stop").size(), 1u);
}

TEST(FrameRuns, TheShotReturnsInTheEleventhFrameAfterThePress) {
  auto run = run_script("start 5000\n0 space\n1 enter\n40 esc\n");
  const auto frames = run->records("frame");
  // Frame 1 reads the Space that ended the title screen.
  const char* heights[] = {"171", "153", "135", "117", "99", "81",
                           "63",  "45",  "27",  "9",   "-9", "189"};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(field(frames[static_cast<std::size_t>(i)], "shot_y"), heights[i]) << i;
  EXPECT_EQ(field(frames[10], "shot_dy"), "-18");
  EXPECT_EQ(field(frames[11], "shot_dy"), "0");  // the eleventh frame after the press
  EXPECT_EQ(field(frames[0], "ship_dx"), "1.2");
}

TEST(FrameRuns, NearMidnightPlayKeepsOneFramePerTick) {
  // The clock reads more than 86398 in the last 36 ticks of the day: those frames
  // wait from 0 and end at the next tick. The frame whose wait meets midnight reads
  // 0 twice and takes two ticks.
  auto run = run_script("start 1572990\n0 enter\n0 enter\n120 esc\n121 space\n");
  const auto frames = run->records("frame");
  ASSERT_GT(frames.size(), 100u);
  int two_tick_frames = 0;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const auto step =
        std::stoll(field(frames[i], "tick")) - std::stoll(field(frames[i - 1], "tick"));
    EXPECT_TRUE(step == 1 || step == 2) << i;
    two_tick_frames += step == 2;
  }
  EXPECT_EQ(two_tick_frames, 1);
  EXPECT_EQ(field(frames.back(), "end"), "\"quit\"");
}

}  // namespace
}  // namespace tumblex::game
