// SPDX-License-Identifier: GPL-2.0-or-later
// Games are objects: two of them on two machines, their parts run in turn, give
// each the trace and the picture of its own run alone.
#include <gtest/gtest.h>

#include <string>

#include "device/machine.hpp"
#include "game/game.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "support/script_run.hpp"

namespace tumblex::game {
namespace {

using testing::run_script;
using testing::TraceLines;

// Space every `every` ticks from the start of play (shots, turns, wall pauses,
// landings) until the game is over, then keys for its last screens.
std::string keys(std::uint64_t start, int every) {
  std::string text = "start " + std::to_string(start) + "\n0 space\n1 enter\n";
  for (int t = 10; t < 12000; t += every) text += std::to_string(t) + " space\n";
  return text + "12001 esc\n12002 enter\n12003 enter\n";
}

// A game on a machine of its own, under a script's keys.
struct Side {
  explicit Side(const std::string& text) : script(parse(text)) { machine.trace().attach(&trace); }
  static host::KeyScript parse(const std::string& text) {
    host::ScriptError error;
    auto script = host::parse_key_script(text, error);
    EXPECT_TRUE(script) << error.what;
    return script.value_or(host::KeyScript{});
  }

  host::KeyScript script;
  host::HeadlessHost host{script};
  device::Machine machine{host, script.start};
  Game game{machine};
  TraceLines trace;
  Outcome end = Outcome::none;
};

TEST(TwoGames, RunInTurnFrameByFrameEachTracesItsOwnRun) {
  const std::string text_a = keys(40000, 9), text_b = keys(1000000, 13);
  Side a(text_a), b(text_b);
  a.game.begin_play();
  b.game.begin_play();
  int frames = 0;
  for (int frame = 1; a.end == Outcome::none || b.end == Outcome::none; ++frame) {
    if (a.end == Outcome::none) a.end = a.game.run_frame(frame);
    if (b.end == Outcome::none) b.end = b.game.run_frame(frame);
    frames = frame;
  }
  a.game.end_play(a.end);
  b.game.end_play(b.end);

  const auto alone_a = run_script(text_a), alone_b = run_script(text_b);
  EXPECT_GT(frames, 300);
  EXPECT_NE(a.trace.lines, b.trace.lines);
  EXPECT_EQ(a.trace.lines, alone_a->trace.lines);
  EXPECT_EQ(b.trace.lines, alone_b->trace.lines);
  EXPECT_TRUE(a.trace.lines.back().starts_with(R"({"ev":"exit")")) << a.trace.lines.back();
  EXPECT_TRUE(b.trace.lines.back().starts_with(R"({"ev":"exit")")) << b.trace.lines.back();
  EXPECT_EQ(a.machine.display().pixels(), alone_a->machine->display().pixels());
  EXPECT_EQ(b.machine.display().pixels(), alone_b->machine->display().pixels());
}

}  // namespace
}  // namespace tumblex::game
