// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/game.hpp"

namespace tumblex::game {
namespace {

// Null stands for play that goes on: trace_frame then leaves the "end" field out.
const char* outcome_name(Outcome end) {
  switch (end) {
    case Outcome::quit:
      return "quit";
    case Outcome::lose:
      return "lose";
    case Outcome::win:
      return "win";
    case Outcome::none:
      break;
  }
  return nullptr;
}

// One list of x, y pairs in the layer's own order, which is the order start_play drew them in.
void put_stars(device::Trace& t, const char* name, const StarLayer& layer) {
  t.begin_pairs(name);
  for (const auto& star : layer) t.pair(star.x, star.y);
  t.end_pairs();
}

}  // namespace

// Called by start_play once everything is placed. With the trace off it returns before building
// any record.
void Game::trace_start() {
  auto& m = machine_;
  auto& t = m.trace();
  if (!t.on()) return;
  t.begin("start")
      .field("tick", m.tick())
      .field("rock_a_x", play_.rock_a_x)
      .field("rock_b_x", play_.rock_b_x)
      .field("rock_kind", play_.rock_kind);
  put_stars(t, "slow_stars", play_.slow_stars);
  put_stars(t, "fast_stars", play_.fast_stars);
  t.end();
}

// Writes the state as it stands at the call, so a change made to play_ after it shows up in the
// next frame's record.
void Game::trace_frame(int frame, Outcome end) {
  auto& m = machine_;
  auto& t = m.trace();
  if (t.on()) {
    t.begin("frame")
        .field("n", frame)
        .field("tick", m.tick())
        .field("key", play_.key.view())
        .field("score", play_.score)
        .field("lives", play_.lives)
        .field("rocks_left", play_.rocks_left)
        .field("fall_speed", play_.fall_speed)
        .field("rock_a_x", play_.rock_a_x)
        .field("rock_a_y", play_.rock_a_y)
        .field("rock_b_x", play_.rock_b_x)
        .field("rock_b_y", play_.rock_b_y)
        .field("rock_kind", play_.rock_kind)
        .field("ship_x", play_.ship_x)
        .field("ship_dx", play_.ship_dx)
        .field("turn_count", play_.turn_count)
        .field("shot_x", play_.shot_x)
        .field("shot_y", play_.shot_y)
        .field("shot_dy", play_.shot_dy);
    // Only a frame that ended play carries this field.
    if (const char* name = outcome_name(end)) t.field("end", name);
    t.end();
  }
  // Outside the test above: the machine is told of the frame's end whether or not a trace is
  // written.
  m.frame_ends(frame);
}

// pause_at_wall calls this before its wait, so the tick is the one at which the pause began.
void Game::trace_pause(const char* wall) {
  auto& m = machine_;
  if (m.trace().on()) m.trace().begin("pause").field("wall", wall).field("tick", m.tick()).end();
}

void Game::trace_screen(const char* name) {
  auto& m = machine_;
  if (m.trace().on()) m.trace().begin("screen").field("name", name).field("tick", m.tick()).end();
}

}  // namespace tumblex::game
