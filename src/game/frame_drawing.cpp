// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/game.hpp"

namespace tumblex::game {
namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 15;
constexpr float kStarWrapLimit = 201;
constexpr float kStarWrapTo = 3;

}  // namespace

// Every box corner is a single, like every other sum of the frame.
void Game::erase_box(float x1, float y1, float x2, float y2) {
  machine_.fill_box(x1, y1, x2, y2, kBlack);
}

void Game::draw_star_layer(StarLayer& layer, float speed) {
  // Each star's erasing box, a pixel on every side, and then its dot, in the
  // layer's order; then the moves.
  machine_.fill_boxes_around_points(layer, 1, 1, kBlack, kWhite);
  for (auto& star : layer) {
    star.y = star.y + speed;
    if (star.y >= kStarWrapLimit) star.y = kStarWrapTo;
  }
}

void Game::draw_walls() {
  auto& m = machine_;
  m.line(40, 1, 40, 200);
  m.line(40, 199, 300, 199);
  m.line(300, 1, 300, 200, kWhite);
}

void Game::draw_status_lines() {
  auto& m = machine_;
  m.locate(1, 1);
  m.print("Score:", false);
  m.print_number(play_.score);
  m.locate(1, 26);
  m.print("Asteroids Left:");
  m.locate(2, 36);
  m.print_number(play_.rocks_left);
}

void Game::draw_lives_icons() {
  // Drawn with XOR and never erased: they blink, one frame shown, one hidden.
  const int icons = play_.lives == 3 ? 3 : play_.lives == 2 ? 2 : play_.lives == 1 ? 1 : 0;
  for (int i = 0; i < icons; ++i)
    machine_.draw_xor(10, static_cast<float>(30 + 10 * i), images_.ship_image);
}

void Game::draw_ship() {
  erase_box(play_.ship_x - 2, play_.ship_y - 2, play_.ship_x + 11, play_.ship_y + 9);
  machine_.draw_xor(play_.ship_x, play_.ship_y, images_.ship_image);
}

void Game::draw_rocks() {
  auto& m = machine_;
  erase_box(play_.rock_a_x - 1, play_.rock_a_y - 1, play_.rock_a_x + 7, play_.rock_a_y + 7);
  m.draw_xor(play_.rock_a_x, play_.rock_a_y, images_.rock_a_image(play_.rock_kind));
  erase_box(play_.rock_b_x - 1, play_.rock_b_y - 1, play_.rock_b_x + 7, play_.rock_b_y + 7);
  m.draw_xor(play_.rock_b_x, play_.rock_b_y, images_.rock_b_image(play_.rock_kind));
}

void Game::draw_shot() {
  erase_box(play_.shot_x - 1, play_.shot_y - 1, play_.shot_x + 1, play_.shot_y + 1);
  machine_.set_pixel(play_.shot_x, play_.shot_y, kWhite);
}

}  // namespace tumblex::game
