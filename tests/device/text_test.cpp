// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "device/display.hpp"
#include "device/font.hpp"
#include "device/halt.hpp"
#include "device/text.hpp"

namespace tumblex::device {
namespace {

// Reads the character in a cell back by matching its pixels against the font.
char cell_char(const Display& d, int row, int column) {
  // Codes are tried in rising order and the first match wins, so a blank cell reads as a space.
  // Only 32 to 126 are tried. A '?' can mean either that character or a cell that matches nothing.
  const auto& font = font_8x8();
  for (int ch = 32; ch < 127; ++ch) {
    bool same = true;
    for (int y = 0; y < 8 && same; ++y)
      for (int x = 0; x < 8 && same; ++x) {
        // Rows and columns count from 1 and cells are 8 pixels square: row 9, column 1 starts at
        // pixel (0, 64). Any colour but 0 counts as ink, so text is recognised in whatever colour
        // it was printed.
        const bool ink = d.at((column - 1) * 8 + x, (row - 1) * 8 + y) != 0;
        // The highest bit of a font byte is the leftmost pixel.
        same =
            ink ==
            ((font[static_cast<std::size_t>(ch)][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0);
      }
    if (same) return static_cast<char>(ch);
  }
  return '?';
}

std::string row_text(const Display& d, int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += cell_char(d, row, c);
  return s;
}

// The display must be declared before the text grid, since members are built in that order and the
// grid is given the display.
struct TextFixture : ::testing::Test {
  void SetUp() override { display.set_mode(); }
  Display display;
  TextGrid text{display};
};

TEST_F(TextFixture, LongTextStartsOnTheNextRowAndWrapsAtColumn41) {
  const std::string t = "-Shoot at the asteriods headed for your  base.";
  ASSERT_EQ(t.size(), 46u);
  // From column 11 only 30 columns are left for 46 characters, so the whole text moves to row 9.
  // It puts 40 characters there and 6 on row 10, and the newline leaves the cursor on row 11.
  text.locate(8, 11);
  text.print(t, true);
  EXPECT_EQ(row_text(display, 9, 1, 40), "-Shoot at the asteriods headed for your ");
  EXPECT_EQ(row_text(display, 10, 1, 6), " base.");
  EXPECT_EQ(row_text(display, 8, 1, 40), std::string(40, ' '));
  EXPECT_EQ(text.row(), 11);
  EXPECT_EQ(text.column(), 1);
}

TEST_F(TextFixture, TextThatFitsStaysWhereItIsSet) {
  text.locate(1, 26);
  text.print("Asteroids Left:", false);  // exactly fills columns 26..40
  EXPECT_EQ(text.row(), 1);
  // Column 41 means the row is full and the move down is still pending. Printing can leave the
  // cursor there, but locate refuses it.
  EXPECT_EQ(text.column(), 41);
  text.print("", true);  // the newline after a full row moves down once
  EXPECT_EQ(text.row(), 2);
  EXPECT_EQ(text.column(), 1);
  EXPECT_EQ(row_text(display, 1, 26, 40), "Asteroids Left:");
}

TEST_F(TextFixture, CellsPaintTheirBackgroundBlack) {
  // The colour 9 laid under the cell shows whether print paints the background too. It must be
  // gone from the whole cell and still be there in the next one, at x 8.
  display.fill_box(0, 0, 319, 7, 9);
  display.set_colour(15);
  text.locate(1, 1);
  text.print("A", false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(display.at(x, y) == 0 || display.at(x, y) == 15);
  EXPECT_EQ(display.at(8, 0), 9);
}

TEST_F(TextFixture, PrintingDownFromRow24Scrolls) {
  text.locate(24, 1);
  text.print("X", true);  // the newline scrolls: X moves up to row 23
  EXPECT_EQ(text.row(), 24);
  EXPECT_EQ(cell_char(display, 23, 1), 'X');
  EXPECT_EQ(cell_char(display, 24, 1), ' ');
  display.fill_box(0, 192, 319, 199, 5);  // row 25 takes no part in scrolling
  text.print("Y", true);
  EXPECT_EQ(cell_char(display, 22, 1), 'X');
  EXPECT_EQ(display.at(0, 199), 5);
}

TEST_F(TextFixture, NumbersTooWideForTheRowStartOnTheNext) {
  text.locate(2, 36);
  text.print_number(-1000, true);  // six columns at column 36: row 3
  EXPECT_EQ(row_text(display, 3, 1, 6), "-1000 ");
  EXPECT_EQ(row_text(display, 2, 36, 40), "     ");
}

TEST_F(TextFixture, CursorOutsideTheGridIsAnIllegalCall) {
  EXPECT_THROW(text.locate(25, 1), Halt);
  EXPECT_THROW(text.locate(1, 41), Halt);
  EXPECT_THROW(text.locate(0, 1), Halt);
  EXPECT_NO_THROW(text.locate(24, 40));
}

TEST(NumberForm, SignDigitsAndTrailingSpace) {
  struct Case {
    float value;
    const char* printed;
  } cases[] = {
      {0, " 0 "},
      {1000, " 1000 "},
      {-1, "-1 "},
      {100, " 100 "},
      {0.5f, " 0.5 "},
      {-1.2f, "-1.2 "},
      {1234567, " 1234567 "},
      {9999999, " 9999999 "},
      {1e7f, " 1E+07 "},
      {12345678, " 1.234568E+07 "},
      {-0.0f, " 0 "},
  };
  for (const auto& c : cases) {
    char buffer[24];
    const int n = format_number(c.value, buffer);
    // The text is taken by the returned length. Numbers up to seven digits stay plain; 1e7 goes
    // over to an exponent, and 12345678 is rounded to seven digits first.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), c.printed) << c.value;
  }
}

}  // namespace
}  // namespace tumblex::device
