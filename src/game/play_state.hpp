// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>

#include "device/display.hpp"
#include "device/key.hpp"

namespace tumblex::game {

using StarPoint = device::Point;

inline constexpr int kStarsPerLayer = 50;
using StarLayer = std::array<StarPoint, kStarsPerLayer>;

// The one record of play, read and changed in place by the frame and its rules.
// Every number is a single stored after each step, except the two clock values.
struct PlayState {
  float score = 0;
  float lives = 0;
  float rocks_left = 0;
  float fall_speed = 0;
  float rock_a_x = 0;
  float rock_a_y = 0;
  float rock_b_x = 0;
  float rock_b_y = 0;
  float rock_kind = 0;
  float ship_x = 0;
  float ship_y = 0;
  float ship_dx = 0;
  float turn_count = 0;
  float shot_x = 0;
  float shot_y = 0;
  float shot_dy = 0;
  device::Key key;
  double frame_start = 0;
  double clock_now = 0;
  StarLayer slow_stars{};
  StarLayer fast_stars{};
};

// How play ended: the rule step that left the frame loop.
enum class Outcome { none, quit, lose, win };

}  // namespace tumblex::game
