#pragma once
#include "game/play_state.hpp"

namespace tumblex::game {

// The steps of one frame, in the order the frame runs them. A step that can end
// play returns the outcome (Outcome::none to go on).

// Steps 1 to 3: the key of the frame, then the wait for the next clock step.
void read_frame_key();
void wait_for_clock_step();

// Steps 4 to 13: the frame's drawing, over whatever the screen already shows.
void draw_star_layer(StarLayer& layer, float speed);
void draw_walls();
void draw_status_lines();
void draw_lives_icons();
void draw_ship();
void draw_rocks();
void draw_shot();

// Step 14.
void move_ship();

// Steps 15 and 16: the keys of play.
void fire_and_turn();
Outcome quit_step();

// Steps 17 to 22.
void shot_return();
void left_wall_pause();
void right_wall_pause();
void land_rock_a();
void land_rock_b();
Outcome lives_out_test();

// Steps 23 to 25.
void raise_fall_speed();
void move_rocks_and_shot();
Outcome win_test();

// Runs frames until a rule step ends play, and returns how it ended.
Outcome frame_loop();

}  // namespace tumblex::game
