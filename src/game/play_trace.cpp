#include "game/play_trace.hpp"

#include "game/game_machine.hpp"

namespace tumblex::game {
namespace {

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

void put_stars(device::Trace& t, const char* name, const StarLayer& layer) {
  t.begin_pairs(name);
  for (const auto& star : layer) t.pair(star.x, star.y);
  t.end_pairs();
}

}  // namespace

void trace_start() {
  auto& m = machine();
  auto& t = m.trace();
  if (!t.on()) return;
  t.begin("start")
      .field("tick", m.tick())
      .field("rock_a_x", play.rock_a_x)
      .field("rock_b_x", play.rock_b_x)
      .field("rock_kind", play.rock_kind);
  put_stars(t, "slow_stars", play.slow_stars);
  put_stars(t, "fast_stars", play.fast_stars);
  t.end();
}

void trace_frame(int frame, Outcome end) {
  auto& m = machine();
  auto& t = m.trace();
  if (t.on()) {
    t.begin("frame")
        .field("n", frame)
        .field("tick", m.tick())
        .field("key", play.key.view())
        .field("score", play.score)
        .field("lives", play.lives)
        .field("rocks_left", play.rocks_left)
        .field("fall_speed", play.fall_speed)
        .field("rock_a_x", play.rock_a_x)
        .field("rock_a_y", play.rock_a_y)
        .field("rock_b_x", play.rock_b_x)
        .field("rock_b_y", play.rock_b_y)
        .field("rock_kind", play.rock_kind)
        .field("ship_x", play.ship_x)
        .field("ship_dx", play.ship_dx)
        .field("turn_count", play.turn_count)
        .field("shot_x", play.shot_x)
        .field("shot_y", play.shot_y)
        .field("shot_dy", play.shot_dy);
    if (const char* name = outcome_name(end)) t.field("end", name);
    t.end();
  }
  m.frame_ends(frame);
}

void trace_pause(const char* wall) {
  auto& m = machine();
  if (m.trace().on()) m.trace().begin("pause").field("wall", wall).field("tick", m.tick()).end();
}

void trace_screen(const char* name) {
  auto& m = machine();
  if (m.trace().on()) m.trace().begin("screen").field("name", name).field("tick", m.tick()).end();
}

}  // namespace tumblex::game
