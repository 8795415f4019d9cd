// SPDX-License-Identifier: GPL-2.0-or-later
// The real-time host on a simulated real clock: a session played live (presses
// at real times) replays from its recording to the same trace; a replay keeps
// pace with real time and forgets a stall instead of catching it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "device/halt.hpp"
#include "game/program_flow.hpp"
#include "host/common/keys/live_keys.hpp"
#include "host/common/keys/script_keys.hpp"
#include "host/common/realtime/real_time_host.hpp"
#include "host/common/realtime/stop_at_tick_end.hpp"
#include "host/common/realtime/watch_clock.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "support/script_run.hpp"
#include "support/temp_path.hpp"

namespace tumblex::host {
namespace {

using device::KeyPress;
using device::Time;
using K = KeyPress::Kind;

// A platform whose real clock moves only while the host naps, straight to the
// time it naps until or to the player's next planned press. Never late, unless
// told to stall once.
class SimulatedPlatform : public RealTimePlatform {
 public:
  struct Plan {
    double at;  // real seconds since the start
    KeyPress press;
  };
  explicit SimulatedPlatform(std::vector<Plan> plan = {}) : plan_(std::move(plan)) {}

  void attach(RealTimeHost& core) { core_ = &core; }
  // At the first nap from real time `at` on, the clock jumps `seconds` ahead.
  void stall_at(double at, double seconds) { stall_at_ = at, stall_ = seconds; }
  // From real time `at` on, the platform ends the run (the window closed).
  void stop_at(double at) { stop_at_ = at; }
  // The host is paused from real time `from` to `to` (in order, apart).
  void pause_between(double from, double to) { pauses_.push_back({from, to}); }

  double real_now() override { return now_; }
  void handle_events() override {
    if (now_ >= stop_at_) throw device::Halt{0, nullptr};
    while (next_pause_ < pauses_.size()) {
      const Span& pause = pauses_[next_pause_];
      if (!core_->host_paused() && now_ >= pause.from && now_ < pause.to)
        core_->set_host_paused(true);
      if (now_ < pause.to) break;
      core_->set_host_paused(false);
      ++next_pause_;
    }
    while (next_ < plan_.size() && plan_[next_].at <= now_) {
      core_->key_pressed(plan_[next_].press, plan_[next_].at);
      ++next_;
      if (core_->wait_ended()) wait_just_ended_ = true;
    }
  }
  void nap(double until) override {
    // The first nap after a press ended a wait: real time catching up with a
    // press moved to the next tick.
    if (wait_just_ended_ && until > now_ && until < std::numeric_limits<double>::infinity())
      catch_ups.push_back((now_ + until) / 2);
    wait_just_ended_ = false;
    if (stall_ > 0 && now_ >= stall_at_) {
      now_ += stall_;
      stall_ = 0;
      return;
    }
    if (next_ < plan_.size()) until = std::min(until, plan_[next_].at);
    if (next_pause_ < pauses_.size()) {
      const Span& pause = pauses_[next_pause_];
      until = std::min(until, core_->host_paused() ? pause.to : std::max(now_, pause.from));
    }
    if (until == std::numeric_limits<double>::infinity()) throw device::Halt{0, nullptr};
    now_ = until;
  }
  void present(const device::Machine& machine, bool changed) override {
    EXPECT_TRUE(changed);
    // Virtual time never runs ahead of real time.
    EXPECT_LE(core_->pacer().real_due(machine.now()), now_ + 1e-9);
    EXPECT_FALSE(core_->host_paused());
    ++presents;
  }
  void frame_ends(const device::Machine&, int) override {
    EXPECT_FALSE(core_->host_paused());
    frame_times.push_back(now_);
  }

  int presents = 0;
  std::vector<double> frame_times;
  std::vector<double> catch_ups;  // the middle of each

 private:
  struct Span {
    double from, to;
  };
  std::vector<Plan> plan_;
  std::size_t next_ = 0;
  std::vector<Span> pauses_;
  std::size_t next_pause_ = 0;
  RealTimeHost* core_ = nullptr;
  double now_ = 0;
  double stall_at_ = 0, stall_ = 0;
  double stop_at_ = std::numeric_limits<double>::infinity();
  bool wait_just_ended_ = false;
};

// A recording's whole text, as the session left it.
std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<SimulatedPlatform::Plan> busy_session() {
  std::vector<SimulatedPlatform::Plan> plan = {
      {1.3, {K::character, ' '}}, {2.02, {K::character, 13}}, {2.02, {K::character, ' '}},
      {2.5, {K::character, ' '}}, {2.51, {K::modifier, 1}},   {3.0, {K::character, 'a'}},
  };
  // Presses every 0.37 s: shots, turns, pauses ended and keys held across them.
  for (double t = 3.1; t < 30; t += 0.37) plan.push_back({t, {K::character, ' '}});
  // Then presses about once a tick: some fall in the very tick a wall pause begins.
  for (double t = 30.02; t < 60; t += 0.061) plan.push_back({t, {K::character, ' '}});
  plan.push_back({60.5, {K::character, 27}});
  plan.push_back({61.7, {K::character, ' '}});
  return plan;
}

TEST(RealTimeHost, ASessionPlayedLiveReplaysFromItsRecordingToTheSameTrace) {
  const std::string path = testing::temp_path("real_time_host_test.keys");
  const std::uint64_t start = 300000;
  const auto plan = busy_session();

  testing::TraceLines live_trace;
  {
    KeyRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, start, error)) << error;
    SimulatedPlatform platform(plan);
    LiveKeys keys(&recorder);
    RealTimeHost core(platform, keys, device::start_of_tick(start), 0.0);
    platform.attach(core);
    device::Machine machine(core, start);
    machine.trace().attach(&live_trace);
    run_until_halt(machine, game::run_program);
    EXPECT_GT(platform.presents, 500);
    ASSERT_TRUE(recorder.close(error)) << error;
  }
  const std::string text = file_text(path);
  auto replay = testing::run_script(text);
  ASSERT_GT(live_trace.lines.size(), 1000u);
  EXPECT_EQ(replay->trace.lines, live_trace.lines);
  std::remove(path.c_str());
}

// Stopped from outside at any moment (in a wait, in a frame, while a press that
// ended a wait is caught up with), a recorded session ends as its recording
// replays: the recording ends `end T`, and the live trace, ending with its stop,
// is the replay's.
TEST(RealTimeHost, ASessionStoppedAnyMomentReplaysFromItsRecordingToTheSameTrace) {
  const std::string path = testing::temp_path("real_time_host_stop_test.keys");
  const std::uint64_t start = 300000;
  std::vector<double> stops;
  {
    SimulatedPlatform platform(busy_session());
    LiveKeys keys;
    RealTimeHost core(platform, keys, device::start_of_tick(start), 0.0);
    platform.attach(core);
    device::Machine machine(core, start);
    run_until_halt(machine, game::run_program);
    stops = platform.catch_ups;
  }
  ASSERT_FALSE(stops.empty()) << "no wait ended by a press moved to the next tick";
  for (double t = 0.5; t < 8; t += 0.05) stops.push_back(t);
  for (double t = 30.0; t < 32; t += 0.0073) stops.push_back(t);
  for (const double stop : stops) {
    testing::TraceLines live_trace;
    KeyRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, start, error)) << error;
    SimulatedPlatform platform(busy_session());
    platform.stop_at(stop);
    LiveKeys keys(&recorder);
    RealTimeHost core(platform, keys, device::start_of_tick(start), 0.0);
    platform.attach(core);
    StopAtTickEnd stopping(core);
    device::Machine machine(stopping, start);
    machine.trace().attach(&live_trace);
    run_until_halt(machine, game::run_program);
    ASSERT_TRUE(stopping.stopped()) << stop;
    ASSERT_TRUE(recorder.end(static_cast<std::uint64_t>(stopping.end_tick())));
    ASSERT_TRUE(recorder.close(error)) << error;
    const std::string text = file_text(path);
    auto replay = testing::run_script(text);
    ASSERT_TRUE(replay) << stop << " s:\n" << text;
    ASSERT_EQ(replay->trace.lines, live_trace.lines) << "stopped at " << stop << " s";
    EXPECT_EQ(live_trace.lines.back(), "{\"ev\":\"stop\",\"reason\":\"end\",\"tick\":" +
                                           std::to_string(stopping.end_tick()) + "}");
  }
  std::remove(path.c_str());
}

// Paused for a few seconds in a wait and in play, with presses made meanwhile,
// a session plays as the same session unpaused whose later presses came that
// much sooner: virtual time stood still, no frame ran and no press reached the
// game. Its recording replays to its trace.
TEST(RealTimeHost, AHostPauseHoldsVirtualTimeAndKeepsPressesFromTheGame) {
  const std::uint64_t start = 300000;
  const auto run = [&](const std::vector<SimulatedPlatform::Plan>& plan, bool paused,
                       KeyRecorder* recorder, std::vector<double>& frames) {
    testing::TraceLines trace;
    SimulatedPlatform platform(plan);
    if (paused) {
      platform.pause_between(0.5, 3.5);    // in the title's wait
      platform.pause_between(13.0, 17.0);  // in play
    }
    LiveKeys keys(recorder);
    RealTimeHost core(platform, keys, device::start_of_tick(start), 0.0);
    platform.attach(core);
    device::Machine machine(core, start);
    machine.trace().attach(&trace);
    run_until_halt(machine, game::run_program);
    frames = platform.frame_times;
    return trace.lines;
  };
  const auto unpaused_plan = busy_session();
  std::vector<SimulatedPlatform::Plan> plan;
  for (auto p : unpaused_plan) {
    p.at += p.at < 0.5 ? 0.0 : p.at < 10.0 ? 3.0 : 7.0;
    plan.push_back(p);
  }
  // Presses while paused, the pause key's own among them, are the host's.
  plan.push_back({2.0, {K::character, ' '}});
  plan.push_back({15.0, {K::character, 27}});
  plan.push_back({16.99, {K::character, ' '}});
  std::sort(plan.begin(), plan.end(), [](const auto& a, const auto& b) { return a.at < b.at; });

  std::vector<double> frames;
  const auto unpaused = run(unpaused_plan, false, nullptr, frames);
  const std::string path = testing::temp_path("real_time_host_pause_presses_test.keys");
  KeyRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(path, start, error)) << error;
  const auto paused = run(plan, true, &recorder, frames);
  ASSERT_TRUE(recorder.close(error)) << error;
  ASSERT_GT(paused.size(), 1000u);
  EXPECT_EQ(paused, unpaused);
  for (const double t : frames) EXPECT_FALSE(t > 13.0 && t < 17.0) << "a frame at " << t << " s";
  const std::string text = file_text(path);
  auto replay = testing::run_script(text);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->trace.lines, paused);
  std::remove(path.c_str());
}

TEST(RealTimeHost, AReplayKeepsPaceAndForgetsAStall) {
  const char* text = "start 5000\n0 enter\n1 enter\n100 esc\n105 enter\n";
  const auto headless = testing::run_script(text);
  ScriptError error;
  const auto script = parse_key_script(text, error);
  ASSERT_TRUE(script);
  SimulatedPlatform platform;
  platform.stall_at(3.0, 5.0);
  ScriptKeys keys(*script);
  RealTimeHost core(platform, keys, device::start_of_tick(script->start), 0.0);
  platform.attach(core);
  device::Machine machine(core, script->start);
  testing::TraceLines trace;
  machine.trace().attach(&trace);
  const RunEnd end = run_until_halt(machine, game::run_program);
  EXPECT_FALSE(end.halted);
  EXPECT_EQ(trace.lines, headless->trace.lines);

  // One frame a tick of real time, but for the one frame that took the stall.
  const double tick = static_cast<double>(device::kPeriodsPerTick) / device::kPeriodsPerSecond;
  const auto& t = platform.frame_times;
  ASSERT_GT(t.size(), 90u);
  int stalled = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const double gap = t[i] - t[i - 1];
    if (gap > 4.0) {
      ++stalled;
    } else {
      EXPECT_NEAR(gap, tick, 1e-6) << "frame " << i + 1;
    }
  }
  EXPECT_EQ(stalled, 1);
}

// Paused by the host at any moment (at the title, in play, in a wall pause,
// while a press is caught up with), a live session drops the presses made
// meanwhile, runs no frame and presents nothing; going on it keeps its pace, no
// burst of frames after; and its recording replays to the same trace.
TEST(RealTimeHost, ASessionPausedByTheHostReplaysFromItsRecordingToTheSameTrace) {
  const std::string path = testing::temp_path("real_time_host_pause_test.keys");
  const std::uint64_t start = 300000;
  struct Pause {
    double from, to;
  };
  const std::vector<Pause> pauses = {{0.5, 3.5}, {10.0, 13.2}, {30.03, 31.0}, {45.0, 45.001}};
  testing::TraceLines live_trace;
  std::vector<double> frames;
  {
    KeyRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, start, error)) << error;
    SimulatedPlatform platform(busy_session());
    for (const Pause& p : pauses) platform.pause_between(p.from, p.to);
    LiveKeys keys(&recorder);
    RealTimeHost core(platform, keys, device::start_of_tick(start), 0.0);
    platform.attach(core);
    device::Machine machine(core, start);
    machine.trace().attach(&live_trace);
    run_until_halt(machine, game::run_program);
    EXPECT_FALSE(core.host_paused());
    ASSERT_TRUE(recorder.close(error)) << error;
    frames = platform.frame_times;
  }
  const std::string text = file_text(path);
  auto replay = testing::run_script(text);
  ASSERT_GT(live_trace.lines.size(), 1000u);
  EXPECT_EQ(replay->trace.lines, live_trace.lines);
  std::remove(path.c_str());

  ASSERT_GT(frames.size(), 500u);
  for (const Pause& p : pauses) {
    int after = 0;
    for (const double f : frames) {
      EXPECT_FALSE(f > p.from && f < p.to) << "a frame at " << f << " s, in a pause";
      if (f >= p.to && f < p.to + 1.0) ++after;
    }
    // At most one a tick in the second after it (18.2), however long it lasted.
    EXPECT_LE(after, 19) << "a burst after the pause at " << p.from << " s";
  }
}

// A replay, watched or not, paused by the host: the frames after the pause come
// exactly as long after as the pause lasted, and the trace is the headless one.
TEST(RealTimeHost, AReplayPausedByTheHostGoesOnWhereItStood) {
  const char* text = "start 5000\n0 enter\n1 enter\n100 esc\n105 enter\n";
  const auto headless = testing::run_script(text);
  ScriptError error;
  const auto script = parse_key_script(text, error);
  ASSERT_TRUE(script);
  const device::Time start = device::start_of_tick(script->start);
  for (const bool watched : {false, true}) {
    const auto run = [&](bool paused) {
      SimulatedPlatform platform;
      if (paused) {
        platform.pause_between(2.0, 6.0);
        platform.pause_between(7.01, 7.5);
      }
      ScriptKeys keys(*script);
      WatchClock watch(start, replay_length(*script), 0.0);
      RealTimeHost core(platform, keys, start, 0.0, watched ? &watch : nullptr);
      platform.attach(core);
      device::Machine machine(core, script->start);
      testing::TraceLines trace;
      machine.trace().attach(&trace);
      run_until_halt(machine, game::run_program);
      EXPECT_EQ(trace.lines, headless->trace.lines) << (watched ? "watched" : "replayed");
      return platform.frame_times;
    };
    const auto plain = run(false);
    const auto paused = run(true);
    ASSERT_EQ(paused.size(), plain.size());
    ASSERT_GT(plain.size(), 90u);
    for (std::size_t i = 0; i < plain.size(); ++i) {
      const double stood = plain[i] < 2.0 ? 0.0 : plain[i] + 4.0 < 7.01 ? 4.0 : 4.49;
      EXPECT_NEAR(paused[i], plain[i] + stood, 1e-6)
          << "frame " << i + 1 << (watched ? ", watched" : ", replayed");
    }
  }
}

}  // namespace
}  // namespace tumblex::host
