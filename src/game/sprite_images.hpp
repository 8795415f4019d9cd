// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "device/image.hpp"

namespace tumblex::game {

// The ship (10 x 7, also the lives icon) and the three asteroid shapes (6 x 6),
// captured from the sprite table the game draws at its start.
struct SpriteImages {
  device::Image ship_image;
  device::Image rock_image_1;
  device::Image rock_image_2;
  device::Image rock_image_3;

  // The image of asteroid A and of asteroid B for a rock kind (1, 2 or 3).
  const device::Image& rock_a_image(float rock_kind) const;
  const device::Image& rock_b_image(float rock_kind) const;
};

}  // namespace tumblex::game
