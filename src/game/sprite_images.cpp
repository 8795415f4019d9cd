#include "game/sprite_images.hpp"

#include <array>

#include "device/rounding.hpp"
#include "game/game_machine.hpp"

namespace tumblex::game {

device::Image ShipImage;
device::Image RockImage1;
device::Image RockImage2;
device::Image RockImage3;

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

void build_images() {
  auto& m = machine();
  std::size_t next = 0;
  auto draw_rows = [&](int rows, int columns) {
    for (int row = 1; row <= rows; ++row)
      for (int column = 1; column <= columns; ++column)
        m.set_pixel(static_cast<float>(column), static_cast<float>(row),
                    device::round_half_even(kSpriteTable[next++]));
  };
  draw_rows(7, 10);
  ShipImage = m.capture(1, 1, 10, 7);
  for (device::Image* rock : {&RockImage1, &RockImage2, &RockImage3}) {
    draw_rows(6, 6);
    *rock = m.capture(1, 1, 6, 6);
  }
  m.clear_screen();
}

const device::Image& rock_a_image(float rock_kind) {
  if (rock_kind == 1) return RockImage1;
  if (rock_kind == 2) return RockImage2;
  return RockImage3;
}

const device::Image& rock_b_image(float rock_kind) {
  if (rock_kind == 1) return RockImage3;
  if (rock_kind == 2) return RockImage1;
  return RockImage2;
}

}  // namespace tumblex::game
