#include "support/game_fixture.hpp"

namespace tumblex::game {
namespace {

using testing::GameFixture;

struct Sprites : GameFixture {};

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
  EXPECT_EQ(picture(ShipImage), (std::vector<std::string>{
                                    "+++++++++.",
                                    "++++#++++.",
                                    "+++###+++.",
                                    "+++###+++.",
                                    "++#####++.",
                                    "++#+++#++.",
                                    "+++++++++.",
                                }));
  EXPECT_EQ(picture(RockImage1),
            (std::vector<std::string>{"##....", "#####.", "#####.", "######", ".#####", "...###"}));
  EXPECT_EQ(picture(RockImage2),
            (std::vector<std::string>{"...###", "..####", "######", "#####.", "####..", ".###.."}));
  EXPECT_EQ(picture(RockImage3),
            (std::vector<std::string>{"..##..", "..####", ".####.", "###...", "###..#", "##..#."}));
}

TEST_F(Sprites, TheTwoAsteroidsNeverShowTheSameImage) {
  for (float kind : {1.f, 2.f, 3.f}) EXPECT_NE(&rock_a_image(kind), &rock_b_image(kind)) << kind;
  EXPECT_EQ(&rock_a_image(1), &RockImage1);
  EXPECT_EQ(&rock_b_image(1), &RockImage3);
  EXPECT_EQ(&rock_b_image(2), &RockImage1);
  EXPECT_EQ(&rock_b_image(3), &RockImage2);
}

}  // namespace
}  // namespace tumblex::game
