#pragma once
#include "device/image.hpp"

namespace tumblex::game {

// The ship (10 x 7, also the lives icon) and the three asteroid shapes (6 x 6).
extern device::Image ShipImage;
extern device::Image RockImage1;
extern device::Image RockImage2;
extern device::Image RockImage3;

// Draws the sprite table in the top-left corner of the screen, captures each
// image from there and clears the screen.
void build_images();

// The image of asteroid A and of asteroid B for a rock kind (1, 2 or 3).
const device::Image& rock_a_image(float rock_kind);
const device::Image& rock_b_image(float rock_kind);

}  // namespace tumblex::game
