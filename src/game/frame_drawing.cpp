#include "game/frame_steps.hpp"
#include "game/game_machine.hpp"
#include "game/sprite_images.hpp"

namespace tumblex::game {
namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 15;
constexpr float kStarWrapLimit = 201;
constexpr float kStarWrapTo = 3;

// Every box corner is a single, like every other sum of the frame.
void erase_box(float x1, float y1, float x2, float y2) {
  machine().fill_box(x1, y1, x2, y2, kBlack);
}

}  // namespace

void draw_star_layer(StarLayer& layer, float speed) {
  auto& m = machine();
  for (auto& star : layer) {
    erase_box(star.x - 1, star.y - 1, star.x + 1, star.y + 1);
    m.set_pixel(star.x, star.y, kWhite);
    star.y = star.y + speed;
    if (star.y >= kStarWrapLimit) star.y = kStarWrapTo;
  }
}

void draw_walls() {
  auto& m = machine();
  m.line(40, 1, 40, 200);
  m.line(40, 199, 300, 199);
  m.line(300, 1, 300, 200, kWhite);
}

void draw_status_lines() {
  auto& m = machine();
  m.locate(1, 1);
  m.print("Score:", false);
  m.print_number(play.score);
  m.locate(1, 26);
  m.print("Asteroids Left:");
  m.locate(2, 36);
  m.print_number(play.rocks_left);
}

void draw_lives_icons() {
  // Drawn with XOR and never erased: they blink, one frame shown, one hidden.
  auto& m = machine();
  const int icons = play.lives == 3 ? 3 : play.lives == 2 ? 2 : play.lives == 1 ? 1 : 0;
  for (int i = 0; i < icons; ++i) m.draw_xor(10, static_cast<float>(30 + 10 * i), ShipImage);
}

void draw_ship() {
  erase_box(play.ship_x - 2, play.ship_y - 2, play.ship_x + 11, play.ship_y + 9);
  machine().draw_xor(play.ship_x, play.ship_y, ShipImage);
}

void draw_rocks() {
  auto& m = machine();
  erase_box(play.rock_a_x - 1, play.rock_a_y - 1, play.rock_a_x + 7, play.rock_a_y + 7);
  m.draw_xor(play.rock_a_x, play.rock_a_y, rock_a_image(play.rock_kind));
  erase_box(play.rock_b_x - 1, play.rock_b_y - 1, play.rock_b_x + 7, play.rock_b_y + 7);
  m.draw_xor(play.rock_b_x, play.rock_b_y, rock_b_image(play.rock_kind));
}

void draw_shot() {
  erase_box(play.shot_x - 1, play.shot_y - 1, play.shot_x + 1, play.shot_y + 1);
  machine().set_pixel(play.shot_x, play.shot_y, kWhite);
}

}  // namespace tumblex::game
