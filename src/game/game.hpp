// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>

#include "device/machine.hpp"
#include "game/play_state.hpp"
#include "game/sprite_images.hpp"

namespace tumblex::game {

// One run of the game on a machine: the play state and the sprite images, and
// the program's screens, frame and rules as steps that read and change them.
// Each run makes its own Game, so any number of games can run side by side.
class Game {
 public:
  explicit Game(device::Machine& machine) : machine_(machine) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The whole program: begin_play, the frame loop, end_play. Returns the exit status.
  int run();

  // Everything before the first frame: the display mode, the sprite images, the
  // title and instruction screens and the start of play.
  void begin_play();
  // Runs frames until a rule step ends play, and returns how it ended.
  Outcome frame_loop();
  // One frame, its steps in order, then its trace record.
  Outcome run_frame(int frame);
  // The screen of how play ended, the credits and the exit record.
  void end_play(Outcome end);

  // The screens around play; each ends with a wait for a key.
  void title_screen();
  void instruction_screen();
  void win_screen();
  void lose_screen();
  void credits_screen();

  // Draws the sprite table, captures the images from it and clears the screen.
  void build_images();
  // Gives the play state its starting values (203 random draws) and draws the left wall.
  void start_play();

  // The steps of one frame, in the order the frame runs them. A step that can
  // end play returns the outcome (Outcome::none to go on).

  // The key of the frame, then the wait for the next clock step.
  void read_frame_key();
  void wait_for_clock_step();

  // The frame's drawing, over whatever the screen already shows.
  void draw_star_layer(StarLayer& layer, float speed);
  void draw_walls();
  void draw_status_lines();
  void draw_lives_icons();
  void draw_ship();
  void draw_rocks();
  void draw_shot();

  void move_ship();

  // The keys of play.
  void fire_and_turn();
  Outcome quit_step();

  // The shot, the walls and the landings.
  void shot_return();
  void left_wall_pause();
  void right_wall_pause();
  void land_rock_a();
  void land_rock_b();
  Outcome lives_out_test();

  // The fall, the moves and the win.
  void raise_fall_speed();
  void move_rocks_and_shot();
  Outcome win_test();

  // Whether an asteroid at rock_x is in line with a shot at shot_x or the ship at
  // ship_x: what Space hits. Public for players that aim (the golden runs' autoplayer).
  static bool rock_in_line(float rock_x, float shot_x, float ship_x);

  // What the game shows of itself, for tests and tools that watch play.
  PlayState& play() { return play_; }
  const PlayState& play() const { return play_; }
  const SpriteImages& images() const { return images_; }

 private:
  // floor(r * k) + offset with the next random number r; the product is floored
  // as computed, before any reduction to single precision.
  float random_whole(double k, float offset) {
    const double r = static_cast<double>(machine_.random());
    return static_cast<float>(std::floor(r * k)) + offset;
  }
  void erase_box(float x1, float y1, float x2, float y2);
  void print_at(int row, int column, const char* text);
  void random_points();
  void wait_on(const char* name);
  bool in_line(float rock_x) const;
  void score_hit();
  void pause_at_wall(const char* wall);
  void landing_sweep();
  void land(float& rock_x, float& rock_y);

  // The trace records of play.
  void trace_start();
  void trace_frame(int frame, Outcome end);
  void trace_pause(const char* wall);
  void trace_screen(const char* name);

  device::Machine& machine_;
  PlayState play_;
  SpriteImages images_;
};

}  // namespace tumblex::game
