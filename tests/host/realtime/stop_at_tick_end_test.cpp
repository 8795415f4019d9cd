// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/realtime/stop_at_tick_end.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "device/halt.hpp"
#include "game/program_flow.hpp"
#include "support/script_run.hpp"

namespace {

using tumblex::device::Halt;
using tumblex::device::Machine;
using tumblex::device::Time;

// A live host that presses the golden script's keys as they fall due and stops
// the run from outside at its n-th call. It records what it pressed.
class StoppedLive final : public tumblex::device::Host {
 public:
  StoppedLive(const tumblex::host::KeyScript& script, long calls)
      : script_(script), left_(calls), recording_{script.start, {}, {}} {}
  void time_moves(Machine& machine, Time from, Time to) override {
    if (--left_ == 0) throw Halt{0, nullptr};
    (void)from;
    while (next_ < script_.events.size() && due(script_.events[next_]) <= to) press(machine);
  }
  Time wait_for_press(Machine& machine, Time now) override {
    if (--left_ == 0 || next_ == script_.events.size()) {
      stopped_in_a_wait_ = true;
      throw Halt{0, nullptr};
    }
    const Time at = std::max(now, due(script_.events[next_]));
    press(machine);
    return at;
  }
  long left() const { return left_; }
  bool stopped_in_a_wait() const { return stopped_in_a_wait_; }
  tumblex::host::KeyScript& recording() { return recording_; }

 private:
  Time due(const tumblex::host::ScriptEvent& e) const {
    return tumblex::device::start_of_tick(script_.start + e.tick);
  }
  void press(Machine& machine) {
    recording_.events.push_back(script_.events[next_]);
    machine.press(script_.events[next_++].press);
  }

  const tumblex::host::KeyScript& script_;
  long left_;
  std::size_t next_ = 0;
  bool stopped_in_a_wait_ = false;
  tumblex::host::KeyScript recording_;
};

std::string golden(const char* name) {
  std::ifstream in(std::string(TUMBLEX_GOLDEN_DIR) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whatever call of the lost game's (some 1 300) the session is stopped at, its recording (the
// presses it had, then `end TICK`) replays to the very trace the session made.
TEST(StopAtTickEnd, AStoppedSessionsRecordingReplaysToItsTrace) {
  const auto whole = tumblex::testing::run_script(golden("lose.keys"));
  const auto& script = whole->script;
  int stopped_in_waits = 0;
  for (long calls = 1;; ++calls) {
    StoppedLive live(script, calls);
    tumblex::host::StopAtTickEnd stops(live);
    Machine machine(stops, script.start);
    tumblex::testing::TraceLines trace;
    machine.trace().attach(&trace);
    try {
      tumblex::game::run_program(machine);
    } catch (const Halt&) {
    }
    if (live.left() > 0) break;  // the session ended before that call
    ASSERT_TRUE(stops.stopped()) << calls;
    EXPECT_NE(trace.lines.back().find("{\"ev\":\"stop\",\"reason\":\"end\","), std::string::npos)
        << trace.lines.back();
    if (live.stopped_in_a_wait()) ++stopped_in_waits;
    // The recording: the presses the session had, then where it ended.
    live.recording().end = stops.end_tick();
    const auto replayed =
        tumblex::testing::run_script(tumblex::host::format_key_script(live.recording()));
    ASSERT_EQ(replayed->trace.lines, trace.lines) << "stopped at call " << calls;
  }
  EXPECT_GT(stopped_in_waits, 0) << "no stop fell in a wait for a key";
}

}  // namespace
