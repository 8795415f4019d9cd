// A session played live (presses at real times) and the headless replay of its
// recording give the same trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "device/halt.hpp"
#include "game/program_flow.hpp"
#include "host/common/live_keys.hpp"
#include "support/script_run.hpp"

namespace tumblex::host {
namespace {

using device::KeyPress;
using device::Time;
using K = KeyPress::Kind;

// A player pressing keys at planned real times, on a simulated real clock that
// follows virtual time exactly (the host never runs late).
class SimulatedPlayer : public device::Host {
 public:
  struct Plan {
    double at;  // real seconds since the start
    KeyPress press;
  };
  SimulatedPlayer(std::vector<Plan> plan, KeyRecorder& recorder, Time start)
      : plan_(std::move(plan)), keys_(&recorder), pacer_(start, 0.0) {}

  void time_moves(device::Machine& m, Time from, Time to) override {
    const double real_to = pacer_.real_due(to);
    while (next_ < plan_.size() && plan_[next_].at <= real_to) keys_.pressed(plan_[next_++].press);
    pacer_.reached(to, real_to);
    keys_.time_moves(m, from, to);
  }
  Time wait_for_press(device::Machine& m, Time now) override {
    if (const auto at = keys_.take_held_for_wait(m, now)) return *at;
    if (next_ == plan_.size()) throw device::Halt{0, nullptr};
    const Plan& p = plan_[next_++];
    const double real = std::max(p.at, pacer_.real_due(now));
    const Time at = keys_.wait_press(m, pacer_, now, real, p.press);
    // Presses planned for the same moment arrive after the one that ended the wait.
    while (next_ < plan_.size() && plan_[next_].at <= real) keys_.pressed(plan_[next_++].press);
    return at;
  }

 private:
  std::vector<Plan> plan_;
  std::size_t next_ = 0;
  LiveKeys keys_;
  RealTimePacer pacer_;
};

TEST(LiveKeys, ARecordedSessionReplaysToTheSameTrace) {
  const std::string path = ::testing::TempDir() + "live_keys_test.keys";
  const std::uint64_t start = 300000;
  std::vector<SimulatedPlayer::Plan> plan = {
      {1.3, {K::character, ' '}}, {2.02, {K::character, 13}}, {2.02, {K::character, ' '}},
      {2.5, {K::character, ' '}}, {2.51, {K::modifier, 1}},   {3.0, {K::character, 'a'}},
  };
  // Presses every 0.37 s: shots, turns, pauses ended and keys held across them.
  for (double t = 3.1; t < 30; t += 0.37) plan.push_back({t, {K::character, ' '}});
  // Then presses about once a tick: some fall in the very tick a wall pause begins.
  for (double t = 30.02; t < 60; t += 0.061) plan.push_back({t, {K::character, ' '}});
  plan.push_back({60.5, {K::character, 27}});
  plan.push_back({61.7, {K::character, ' '}});

  testing::TraceLines live_trace;
  {
    KeyRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, start, error)) << error;
    SimulatedPlayer player(plan, recorder, device::start_of_tick(start));
    device::Machine machine(player, start);
    machine.trace().attach(&live_trace);
    try {
      game::run_program(machine);
    } catch (const device::Halt&) {
    }
    ASSERT_TRUE(recorder.close(error)) << error;
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  auto replay = testing::run_script(text.str());
  ASSERT_GT(live_trace.lines.size(), 1000u);
  EXPECT_EQ(replay->trace.lines, live_trace.lines);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tumblex::host
