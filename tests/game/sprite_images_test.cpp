// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/game_fixture.hpp"

namespace tumblex::game {
namespace {

using testing::GameFixture;

// Checks the ship and rock images pixel by pixel against drawings made of characters, then checks
// which rock image each of the two asteroids gets for a given kind. The images come from the
// fixture's game, and no play is run.
struct Sprites : GameFixture {};

// Gives one string per row, top row first, so that a mismatch prints as a drawing. A value other
// than 15, 255 or 0 becomes '?', which no expected drawing holds, so a stray value fails the
// comparison.
std::vector<std::string> picture(const device::Image& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height; ++y) {
    std::string row;
    for (int x = 0; x < image.width; ++x) {
      const int v = image.at(x, y);
      row += v == 15 ? '#' : v == 255 ? '+' : v == 0 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(Sprites, ImagesHoldTheSpriteTable) {
  EXPECT_EQ(picture(game.images().ship_image), (std::vector<std::string>{
                                                   "+++++++++.",
                                                   "++++#++++.",
                                                   "+++###+++.",
                                                   "+++###+++.",
                                                   "++#####++.",
                                                   "++#+++#++.",
                                                   "+++++++++.",
                                               }));
  EXPECT_EQ(picture(game.images().rock_image_1),
            (std::vector<std::string>{"##....", "#####.", "#####.", "######", ".#####", "...###"}));
  EXPECT_EQ(picture(game.images().rock_image_2),
            (std::vector<std::string>{"...###", "..####", "######", "#####.", "####..", ".###.."}));
  EXPECT_EQ(picture(game.images().rock_image_3),
            (std::vector<std::string>{"..##..", "..####", ".####.", "###...", "###..#", "##..#."}));
}

TEST_F(Sprites, TheTwoAsteroidsNeverShowTheSameImage) {
  // Addresses are compared, not pixels: the two lookups must return different image objects for
  // the same kind.
  for (float kind : {1.f, 2.f, 3.f})
    EXPECT_NE(&game.images().rock_a_image(kind), &game.images().rock_b_image(kind)) << kind;
  EXPECT_EQ(&game.images().rock_a_image(1), &game.images().rock_image_1);
  // The second asteroid is one image behind and wraps round: kind 1 gives image 3, kind 2 image 1,
  // kind 3 image 2.
  EXPECT_EQ(&game.images().rock_b_image(1), &game.images().rock_image_3);
  EXPECT_EQ(&game.images().rock_b_image(2), &game.images().rock_image_1);
  EXPECT_EQ(&game.images().rock_b_image(3), &game.images().rock_image_2);
}

}  // namespace
}  // namespace tumblex::game
