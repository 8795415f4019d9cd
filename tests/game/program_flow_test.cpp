// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/game_fixture.hpp"

namespace tumblex::game {
namespace {

using testing::field;
using testing::run_script;

TEST(ProgramFlow, EscOnTheTitleLeavesThroughTheCreditsOverTheFirstFrame) {
  // Esc at tick 3 ends the title, Space at 5 the instructions and Enter at 9 the credits. Esc also
  // stays queued, so the first frame of play reads it and quits.
  auto run = run_script("start 100\n3 esc\n5 space\n9 enter\n");
  const auto& t = run->trace.lines;
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0], R"({"ev":"screen","name":"title","tick":0})");
  EXPECT_EQ(t[1], R"({"ev":"screen","name":"instructions","tick":3})");
  EXPECT_TRUE(t[2].starts_with(R"({"ev":"start","tick":5,)"));
  EXPECT_EQ(field(t[3], "n"), "1");
  // field gives the value as it stands in the trace line, with its quotes and escapes.
  EXPECT_EQ(field(t[3], "key"), "\"\\u001b\"");
  EXPECT_EQ(field(t[3], "end"), "\"quit\"");
  EXPECT_EQ(t[4], R"({"ev":"screen","name":"credits","tick":6})");
  EXPECT_EQ(t[5], R"({"ev":"exit","status":0,"tick":9})");
  EXPECT_EQ(run->status, 0);
  // The credits stand over the frame: the walls are still there.
  EXPECT_EQ(run->machine->display().at(40, 150), 15);
  EXPECT_EQ(run->machine->display().at(300, 150), 15);
}

TEST(ProgramFlow, TheKeysThatEndTheScreensAreTheFirstKeysOfPlay) {
  // Both keys come at tick 0 and end one screen each, then wait in the queue. Frames 1 and 2 read
  // them in that order and frame 3 finds nothing.
  auto run = run_script("0 space\n0 enter\n10 esc\n11 a\n");
  const auto frames = run->records("frame");
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(field(frames[0], "key"), "\" \"");
  EXPECT_EQ(field(frames[0], "ship_dx"), "1.2");
  EXPECT_EQ(field(frames[1], "key"), "\"\\r\"");
  EXPECT_EQ(field(frames[2], "key"), "\"\"");
}

TEST(ProgramFlow, AModifierEndsAWaitAndQueuesNothing) {
  // Shift and Ctrl end the title and the instructions, yet the first frame reads an empty key. Alt
  // ends the credits in the same way at tick 9.
  auto run = run_script("0 shift\n0 ctrl\n5 esc\n9 alt\n");
  const auto frames = run->records("frame");
  ASSERT_GE(frames.size(), 1u);
  EXPECT_EQ(field(frames[0], "key"), "\"\"");
  EXPECT_EQ(run->trace.lines.back(), R"({"ev":"exit","status":0,"tick":9})");
}

TEST(ProgramFlow, ARunStopsWhenAWaitFindsNoKey) {
  // The one key ends the title; the instructions then wait with the script used up, which writes
  // the stop record as the third line.
  auto run = run_script("start 7\n2 space\n");
  ASSERT_EQ(run->trace.lines.size(), 3u);
  EXPECT_EQ(run->trace.lines[2], R"({"ev":"stop","reason":"keys","tick":2})");
  EXPECT_EQ(run->status, 0);
}

TEST(ProgramFlow, RandomPointsNeverTouchColumnZeroOrRowZero) {
  // With no keys in the script the run stops at its first wait, leaving the title screen on the
  // display.
  auto run = run_script("start 12345\n");
  const auto& d = run->machine->display();
  int points = 0;
  for (int x = 0; x < 320; ++x) EXPECT_EQ(d.at(x, 0), 0);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(d.at(0, y), 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) points += d.at(x, y) == 15;
  EXPECT_GT(points, 450);  // 550 points, some doubled, some off the screen, plus the texts
}

// The screens after play, on the machine of a fixture.
struct EndScreens : testing::GameFixture {
  // Gives one character for each of the 40 columns, '#' where the cell has any pixel that is not
  // 0. This shows where words and gaps lie without reading the letters.
  std::string row_ink(int row) {
    std::string s;
    for (int column = 1; column <= 40; ++column) {
      bool ink = false;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          ink = ink || machine.display().at((column - 1) * 8 + x, (row - 1) * 8 + y) != 0;
      s += ink ? '#' : '.';
    }
    return s;
  }
};

TEST_F(EndScreens, LoseThenCreditsReplaceTheText) {
  machine.clear_screen();
  game.lose_screen();
  EXPECT_EQ(row_ink(12), std::string(15, '.') + "###.####" + std::string(17, '.'));
  EXPECT_EQ(trace.lines[0], R"({"ev":"screen","name":"lose","tick":0})");
  EXPECT_TRUE(trace.lines[1].starts_with(R"({"ev":"tune","text":"o1t120fet100l2d#")"));
  game.credits_screen();
  // The gap at column 22 shows that the old text is gone: the lose text had ink there, in columns
  // 20 to 23.
  EXPECT_EQ(row_ink(12), std::string(14, '.') + "#######.##" + std::string(16, '.'));
  EXPECT_EQ(row_ink(14), std::string(13, '.') + "####.#######" + std::string(15, '.'));
}

TEST_F(EndScreens, WinStandsAloneAndTheCreditsFollowOnBlack) {
  // The screen is filled with 15 first, so the black pixels below can only come from win_screen
  // clearing it, its own text included, before it returns.
  machine.fill_box(0, 0, 319, 199, 15);
  game.win_screen();
  EXPECT_EQ(host.waits, 1);
  for (auto p : machine.display().pixels()) ASSERT_EQ(p, 0);
}

}  // namespace
}  // namespace tumblex::game
