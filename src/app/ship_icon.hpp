// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <vector>

namespace tumblex::app {

// The application icon, drawn from the game's own ship sprite: the ship as it
// shows on the black field, at the largest whole-number scale that fits, ringed
// by one sprite pixel of that field so it reads on light and dark panels alike,
// on a transparent background. `size` x `size` pixels (at least the ship's
// size, 8 and up), 0xAARRGGBB, row by row. The window's icon, and the
// installed icons (packaging/ship_icon.cpp).
std::vector<std::uint32_t> ship_icon(int size);

}  // namespace tumblex::app
