// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/sprite_images.hpp"

#include <array>

#include "device/rounding.hpp"
#include "game/game.hpp"

namespace tumblex::game {
namespace {

// 178 palette indices in reading order: the ship's 7 rows of 10, then the three
// asteroids' 6 rows of 6.
constexpr std::array<float, 178> kSpriteTable = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 0,  //
    255, 255, 255, 255, 15,  255, 255, 255, 255, 0,  //
    255, 255, 255, 15,  15,  15,  255, 255, 255, 0,  //
    255, 255, 255, 15,  15,  15,  255, 255, 255, 0,  //
    255, 255, 15,  15,  15,  15,  15,  255, 255, 0,  //
    255, 255, 15,  255, 255, 255, 15,  255, 255, 0,  //
    255, 255, 255, 255, 255, 255, 255, 255, 255, 0,  //
    15,  15,  0,   0,   0,   0,                      //
    15,  15,  15,  15,  15,  0,                      //
    15,  15,  15,  15,  15,  0,                      //
    15,  15,  15,  15,  15,  15,                     //
    0,   15,  15,  15,  15,  15,                     //
    0,   0,   0,   15,  15,  15,                     //
    0,   0,   0,   15,  15,  15,                     //
    0,   0,   15,  15,  15,  15,                     //
    15,  15,  15,  15,  15,  15,                     //
    15,  15,  15,  15,  15,  0,                      //
    15,  15,  15,  15,  0,   0,                      //
    0,   15,  15,  15,  0,   0,                      //
    0,   0,   15,  15,  0,   0,                      //
    0,   0,   15,  15,  15,  15,                     //
    0,   15,  15,  15,  15,  0,                      //
    15,  15,  15,  0,   0,   0,                      //
    15,  15,  15,  0,   0,   15,                     //
    15,  15,  0,   0,   15,  0,                      //
};

}  // namespace

// Draws each sprite in the top left corner, captures it from there and clears the screen at the
// end. One index runs through the whole table: 70 entries for the ship, then 36 for each asteroid,
// 70 + 3 * 36 = 178.
void Game::build_images() {
  auto& m = machine_;
  std::size_t next = 0;
  // Rows outside and columns inside, as the table is in reading order. Since `next` is captured by
  // reference, each call goes on where the last one stopped.
  auto draw_rows = [&](int rows, int columns) {
    for (int row = 1; row <= rows; ++row)
      for (int column = 1; column <= columns; ++column)
        m.set_pixel(static_cast<float>(column), static_cast<float>(row),
                    device::round_half_even(kSpriteTable[next++]));
  };
  draw_rows(7, 10);
  // Must be captured before the asteroids are drawn over the same corner.
  images_.ship_image = m.capture(1, 1, 10, 7);
  for (device::Image* rock :
       {&images_.rock_image_1, &images_.rock_image_2, &images_.rock_image_3}) {
    // Covers all 36 pixels that are captured next, so nothing of the sprite before it gets into
    // the image.
    draw_rows(6, 6);
    *rock = m.capture(1, 1, 6, 6);
  }
  m.clear_screen();
}

// Exact comparison works because the kind comes from random_whole, which gives whole numbers.
// Whatever is neither 1 nor 2 gets the third shape.
const device::Image& SpriteImages::rock_a_image(float rock_kind) const {
  if (rock_kind == 1) return rock_image_1;
  if (rock_kind == 2) return rock_image_2;
  return rock_image_3;
}

// Shifted by one against rock_a_image, so the two asteroids differ for every kind: 1 gives shapes
// 1 and 3, 2 gives 2 and 1, 3 gives 3 and 2.
const device::Image& SpriteImages::rock_b_image(float rock_kind) const {
  if (rock_kind == 1) return rock_image_3;
  if (rock_kind == 2) return rock_image_1;
  return rock_image_2;
}

}  // namespace tumblex::game
