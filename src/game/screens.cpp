// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/game.hpp"

namespace tumblex::game {
namespace {

constexpr int kWhite = 15;
constexpr int kRandomPoints = 550;

}  // namespace

void Game::print_at(int row, int column, const char* text) {
  machine_.locate(row, column);
  machine_.print(text);
}

// Each point takes two draws, so one call moves the random sequence on by 1100. start_play seeds
// again afterwards.
void Game::random_points() {
  for (int i = 1; i <= kRandomPoints; ++i) {
    // Two statements fix the order, x before y; as arguments of one call the draws could happen in
    // either order.
    const float x = random_whole(320, 1);
    const float y = random_whole(200, 1);
    machine_.set_pixel(x, y);
  }
}

// The record is written before the wait, so its tick does not include the time the player takes.
void Game::wait_on(const char* name) {
  trace_screen(name);
  machine_.wait_for_key(name);
}

void Game::title_screen() {
  random_points();
  machine_.locate(11, 16);
  machine_.set_colour(kWhite);
  machine_.print("Tumblex");
  print_at(12, 19, "Orbix");
  print_at(19, 5, "Space = Shoot/Change Directions");
  wait_on("title");
}

void Game::instruction_screen() {
  random_points();
  print_at(8, 11, "-Shoot at the asteriods headed for your  base.");
  print_at(11, 11, "-Run into the walls to pause the game.");
  print_at(13, 11, "-When you run out of lives, the game is  over.");
  print_at(16, 11, "-When your score reaches 1000, you win!");
  wait_on("instructions");
  machine_.clear_screen();
}

void Game::win_screen() {
  machine_.clear_screen();
  print_at(12, 17, "You Win");
  wait_on("win");
  machine_.clear_screen();
}

// Prints over what is on the screen, with no clearing first. The steps of wait_on are spelled out
// here because the tune goes between the record and the wait.
void Game::lose_screen() {
  print_at(12, 16, "You Lose");
  trace_screen("lose");
  machine_.play_tune("o1t120fet100l2d#");
  machine_.wait_for_key("lose");
}

void Game::credits_screen() {
  print_at(12, 15, "Created by");
  print_at(14, 14, "Ardo Velmint");
  wait_on("credits");
}

}  // namespace tumblex::game
