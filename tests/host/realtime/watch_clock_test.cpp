// SPDX-License-Identifier: GPL-2.0-or-later
// A replay watched on a simulated real clock: pausing holds time, a step runs
// exactly one frame, the speed scales the pacing, and a seek (back, by running
// the replay again from its start, or forward) lands on the picture the headless
// run shows at that frame; the trace stays the headless one throughout.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "device/halt.hpp"
#include "game/program_flow.hpp"
#include "host/common/keys/script_keys.hpp"
#include "host/common/keys/watch_keys.hpp"
#include "host/common/realtime/real_time_host.hpp"
#include "host/common/realtime/watch_clock.hpp"
#include "host/common/recordings/rerun_trace.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "host/headless/headless_host.hpp"
#include "support/script_run.hpp"

namespace tumblex::host {
namespace {

using device::Time;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTick = 65536.0 / device::kPeriodsPerSecond;

std::uint64_t screen_hash(const device::Pixels& pixels) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < pixels.size(); ++i) h = (h ^ pixels[i]) * 1099511628211ull;
  return h;
}

KeyScript golden(const char* name) {
  std::ifstream in(std::string(TUMBLEX_TEST_DATA) + "/golden/" + name + ".keys");
  std::stringstream text;
  text << in.rdbuf();
  ScriptError error;
  auto script = parse_key_script(text.str(), error);
  EXPECT_TRUE(script) << error.what;
  return script ? *script : KeyScript{};
}

// The headless run's picture and time at the end of every frame, the frame
// before its first sound, and its trace.
struct Headless {
  std::map<int, std::uint64_t> pictures;
  std::map<int, Time> times;
  int first_sound_frame = -1;
  testing::TraceLines trace;
  int last_frame() const { return pictures.rbegin()->first; }
  // The last frame that ended by virtual time t.
  int frame_at(Time t) const {
    int frame = 0;
    for (const auto& [n, at] : times)
      if (at <= t) frame = n;
    return frame;
  }
};

Headless headless_run(const KeyScript& script) {
  class Hashing : public device::Host {
   public:
    Hashing(const KeyScript& s, Headless& out) : inner_(s), out_(out) {}
    void time_moves(device::Machine& m, Time from, Time to) override {
      inner_.time_moves(m, from, to);
    }
    Time wait_for_press(device::Machine& m, Time now) override {
      return inner_.wait_for_press(m, now);
    }
    void frame_ends(device::Machine& m, int frame) override {
      out_.pictures[frame] = screen_hash(m.display().pixels());
      out_.times[frame] = m.now();
      frame_ = frame;
    }
    void sound(const device::SoundPart&) override {
      if (out_.first_sound_frame < 0) out_.first_sound_frame = frame_;
    }

   private:
    HeadlessHost inner_;
    Headless& out_;
    int frame_ = 0;
  };
  Headless out;
  Hashing host(script, out);
  device::Machine machine(host, script.start);
  machine.trace().attach(&out.trace);
  run_until_halt(machine, game::run_program);
  return out;
}

// A platform whose real clock moves only in naps, straight to the time asked
// for (a paused nap lasts a tenth of a second). `on_events` plays the player.
class WatchPlatform : public RealTimePlatform {
 public:
  struct Frame {
    int n;
    Time at;
    double real;
  };
  struct Landing {
    int frame;
    Time at;
    std::uint64_t picture;
  };

  explicit WatchPlatform(WatchClock& watch) : watch_(watch) {}

  // Issues a command as the player would.
  void command(WatchCommand c) {
    watch_.command(c, now_);
    if (watch_.seeking()) landing_due_ = true;
  }
  double now() const { return now_; }

  double real_now() override { return now_; }
  void handle_events() override {
    if (on_events) on_events(*this);
  }
  void nap(double until) override {
    if (until == kInfinity) {
      now_ += 0.1;
      ++paused_naps;
      return;
    }
    now_ = std::max(now_, until);
  }
  void present(const device::Machine& machine, bool) override {
    EXPECT_FALSE(watch_.seeking()) << "a picture shown while seeking";
    last_picture = screen_hash(machine.display().pixels());
    if (landing_due_) landings.push_back({watch_.frame(), machine.now(), last_picture});
    landing_due_ = false;
  }
  void frame_ends(const device::Machine& machine, int frame) override {
    frames.push_back({frame, machine.now(), now_});
  }
  void sound(const device::SoundPart&) override {
    ++(watch_.speed() == 1 ? sounds_at_1x : sounds_elsewhere);
  }

  std::function<void(WatchPlatform&)> on_events;
  std::vector<Frame> frames;
  std::vector<Landing> landings;
  std::uint64_t last_picture = 0;
  int paused_naps = 0;
  int sounds_at_1x = 0, sounds_elsewhere = 0;

 private:
  WatchClock& watch_;
  double now_ = 0;
  bool landing_due_ = false;
};

// Watches the replay as a host does: a new machine (and host) for every run.
void watch_replay(const KeyScript& script, WatchClock& watch, WatchPlatform& platform,
                  device::TraceSink* trace, int* restarts = nullptr) {
  RerunTrace rerun(trace);
  const Time start = device::start_of_tick(script.start);
  for (;;) {
    ScriptKeys keys(script);
    RealTimeHost core(platform, keys, start, platform.now(), &watch);
    device::Machine machine(core, script.start);
    rerun.rerun();
    machine.trace().attach(&rerun);
    try {
      run_until_halt(machine, game::run_program);
      return;
    } catch (const WatchRestart&) {
      watch.restarted();
      if (restarts != nullptr) ++*restarts;
    }
  }
}

TEST(WatchClock, PauseHoldsTimeAndEachStepRunsExactlyOneFrame) {
  const KeyScript script = golden("win");
  const Headless headless = headless_run(script);
  WatchClock watch(device::start_of_tick(script.start), replay_length(script), 0.0);
  WatchPlatform platform(watch);
  double paused_at = -1;
  Time held = 0;
  int steps = 0;
  std::vector<std::uint64_t> step_pictures;
  std::vector<int> step_frames;
  platform.on_events = [&](WatchPlatform& p) {
    if (paused_at < 0 && watch.frame() == 300) {
      p.command(WatchCommand::pause_resume);
      paused_at = p.now();
      held = watch.position();
    } else if (watch.paused() && p.now() >= paused_at + 10 && steps == 0) {
      // Ten seconds of real time paused: nothing moved.
      EXPECT_EQ(watch.position(), held);
      EXPECT_EQ(watch.frame(), 300);
      p.command(WatchCommand::step);
      ++steps;
    } else if (steps > 0 && steps <= 3 && watch.frame() == 300 + steps) {
      step_frames.push_back(watch.frame());
      step_pictures.push_back(p.last_picture);
      if (steps < 3) p.command(WatchCommand::step);
      ++steps;
    } else if (steps == 4 && p.now() >= paused_at + 20) {
      EXPECT_EQ(watch.frame(), 303) << "a step ran on";
      throw device::Halt{0, nullptr};
    }
  };
  watch_replay(script, watch, platform, nullptr);
  EXPECT_GT(platform.paused_naps, 100);
  ASSERT_EQ(step_frames, (std::vector<int>{301, 302, 303}));
  for (std::size_t i = 0; i < step_frames.size(); ++i)
    EXPECT_EQ(step_pictures[i], headless.pictures.at(step_frames[i])) << "frame " << step_frames[i];
  EXPECT_EQ(platform.sounds_elsewhere, 0);
}

TEST(WatchClock, TheSpeedScalesThePacingAndAwayFrom1xThereIsNoSound) {
  const KeyScript script = golden("win");
  // Frames enough for the pacing, and past the run's first sound.
  const Headless headless = headless_run(script);
  ASSERT_GE(headless.first_sound_frame, 0) << "the golden win sounds nothing";
  const int frames = std::max(1300, headless.first_sound_frame + 10);
  ASSERT_GT(headless.last_frame(), frames) << "the golden win is too short";
  struct Case {
    int faster;  // presses of faster (negative: slower)
    double speed;
  };
  for (const Case c : {Case{-2, 0.25}, Case{0, 1}, Case{1, 2}, Case{4, 16}}) {
    WatchClock watch(device::start_of_tick(script.start), replay_length(script), 0.0);
    for (int i = 0; i < std::abs(c.faster); ++i)
      watch.command(c.faster > 0 ? WatchCommand::faster : WatchCommand::slower, 0.0);
    EXPECT_EQ(watch.speed(), c.speed);
    WatchPlatform platform(watch);
    platform.on_events = [&](WatchPlatform&) {
      if (watch.frame() >= frames) throw device::Halt{0, nullptr};
    };
    watch_replay(script, watch, platform, nullptr);
    ASSERT_GE(platform.frames.size(), 1300u);
    // Every stretch of play takes its virtual length over the speed in real time.
    const auto& a = platform.frames[100];
    const auto& b = platform.frames[1299];
    const double virtual_seconds = static_cast<double>(b.at - a.at) / device::kPeriodsPerSecond;
    EXPECT_NEAR(b.real - a.real, virtual_seconds / c.speed, 1e-6) << c.speed << "x";
    EXPECT_GT(virtual_seconds, 1199 * kTick - 1e-9);
    if (c.speed == 1) {
      EXPECT_GT(platform.sounds_at_1x, 0);
    } else {
      EXPECT_EQ(platform.sounds_at_1x + platform.sounds_elsewhere, 0) << c.speed << "x";
    }
  }
}

TEST(WatchClock, ASeekLandsOnTheHeadlessPictureOfItsFrameAndTheTraceStaysTheHeadlessOne) {
  const KeyScript script = golden("win");
  const Headless headless = headless_run(script);
  WatchClock watch(device::start_of_tick(script.start), replay_length(script), 0.0);
  WatchPlatform platform(watch);
  const auto seek_span =
      static_cast<Time>(WatchClock::kSeekSeconds * static_cast<double>(device::kPeriodsPerSecond));
  // At a frame, a command; each seek is followed by play at 4x. The frames are
  // a tenth into the game, where a seek back has room.
  const int at = headless.last_frame() / 10;
  ASSERT_GT(at, 2 * static_cast<int>(WatchClock::kSeekSeconds / kTick)) << "a short golden win";
  struct Seek {
    int at_frame;
    WatchCommand command;
  };
  const std::vector<Seek> seeks = {
      {at, WatchCommand::back},       {at - 50, WatchCommand::forward},
      {at + 100, WatchCommand::back}, {at + 10, WatchCommand::to_start},
      {0, WatchCommand::to_end},
  };
  std::size_t next = 0;
  bool speeded = false;
  std::vector<Time> sought;  // where each seek back or forward was going
  double held_from = -1;     // the real time the end was reached
  Time held_at = 0;
  platform.on_events = [&](WatchPlatform& p) {
    if (!speeded) {
      for (int i = 0; i < 2; ++i) p.command(WatchCommand::faster);
      speeded = true;
    }
    if (watch.seeking()) return;
    if (next == seeks.size()) {
      // Held at the end, paused: ten seconds on, nothing has moved.
      if (held_from < 0) {
        held_from = p.now();
        held_at = watch.position();
      }
      ASSERT_TRUE(watch.paused()) << "the end is not held paused";
      ASSERT_EQ(watch.position(), held_at) << "time ran on from the end";
      if (p.now() >= held_from + 10) throw device::Halt{0, nullptr};
      return;
    }
    // Each seek once the one before has landed.
    if (platform.landings.size() == next && watch.frame() >= seeks[next].at_frame) {
      const WatchCommand c = seeks[next++].command;
      if (c == WatchCommand::back) sought.push_back(watch.position() - seek_span);
      if (c == WatchCommand::forward) sought.push_back(watch.position() + seek_span);
      p.command(c);
    }
  };
  testing::TraceLines trace;
  int restarts = 0;
  watch_replay(script, watch, platform, &trace, &restarts);
  EXPECT_EQ(restarts, 3);  // back, back, to the start
  ASSERT_EQ(platform.landings.size(), seeks.size());
  ASSERT_EQ(sought.size(), 3u);
  for (std::size_t i = 0; i < sought.size(); ++i) {
    const auto& landing = platform.landings[i];
    EXPECT_NEAR(landing.frame, headless.frame_at(sought[i]), 2) << "seek " << i;
    EXPECT_EQ(landing.picture, headless.pictures.at(landing.frame))
        << "seek " << i << " landed on frame " << landing.frame;
  }
  // The start: the title, before play; the end: after the last frame of play,
  // held there, paused, on the picture of the last wait.
  EXPECT_EQ(platform.landings[3].frame, 0);
  EXPECT_EQ(platform.landings[3].at, device::start_of_tick(script.start));
  EXPECT_EQ(platform.landings[4].frame, headless.last_frame());
  EXPECT_GE(held_from, 0) << "the replay ended instead of holding at its end";
  EXPECT_EQ(platform.sounds_at_1x + platform.sounds_elsewhere, 0);
  // The last run went on from the seek to the end; the trace is as far as it got.
  ASSERT_LE(trace.lines.size(), headless.trace.lines.size());
  ASSERT_GT(trace.lines.size(), 1000u);
  for (std::size_t i = 0; i < trace.lines.size(); ++i)
    ASSERT_EQ(trace.lines[i], headless.trace.lines[i]) << "line " << i;
}

// Where a run of the script halts (virtual time).
Time halt_of(const KeyScript& script) {
  HeadlessHost host(script);
  device::Machine machine(host, script.start);
  run_until_halt(machine, game::run_program);
  return machine.now();
}

TEST(ReplayLength, ToItsEndOrLastPressButNeverPastTheGamesEnd) {
  using K = device::KeyPress::Kind;
  const Time tick = device::start_of_tick(1);
  const device::KeyPress space{K::character, ' '};
  KeyScript presses;  // presses up to tick 300, no end
  presses.start = 1000;
  presses.events = {{10, space}, {300, space}};
  KeyScript ended = presses;
  ended.end = 200;  // before its last press: the presses after it are never reached
  const Time start = device::start_of_tick(1000);
  struct Case {
    const char* what;
    const KeyScript& script;
    Time halt;
    Time length;
  };
  const std::vector<Case> cases = {
      {"to the last press, the game ending after it", presses, start + 500 * tick, 300 * tick},
      {"the game ending before the last press", presses, start + 120 * tick + 7, 120 * tick + 7},
      {"to the end tick", ended, start + 500 * tick, 200 * tick},
      {"the game ending before the end tick", ended, start + 50 * tick, 50 * tick},
      {"the game ending at its start", presses, start, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replay_length(c.script, c.halt), c.length) << c.what;
    EXPECT_LE(replay_length(c.script, c.halt), replay_length(c.script)) << c.what;
  }
}

// A recording with one more press long after the game has ended (it still
// verifies: the run never reaches it): its length is where the game ends, and
// End holds paused there instead of letting the game end the watching.
TEST(WatchClock, EndHoldsAtTheGamesEndWhenThePressesRunPastIt) {
  const KeyScript played = golden("win");
  KeyScript script = played;
  script.events.push_back({99999, {device::KeyPress::Kind::character, ' '}});
  const Headless headless = headless_run(played);
  const Time halt = halt_of(script);
  EXPECT_EQ(halt, halt_of(played));
  const Time start = device::start_of_tick(script.start);
  WatchClock watch(start, replay_length(script, halt), 0.0);
  EXPECT_EQ(watch.length(), replay_length(played, halt));
  EXPECT_LT(watch.length(), replay_length(script));
  WatchPlatform platform(watch);
  bool asked = false, held = false;
  platform.on_events = [&](WatchPlatform& p) {
    if (!asked) {
      p.command(WatchCommand::to_end);
      asked = true;
    } else if (!watch.seeking() && watch.paused() && p.paused_naps > 20) {
      held = true;  // held at the end for two seconds: the player stops it
      throw device::Halt{0, nullptr};
    }
  };
  watch_replay(script, watch, platform, nullptr);
  EXPECT_TRUE(held) << "the game ended the watching";
  ASSERT_EQ(platform.landings.size(), 1u);
  EXPECT_EQ(platform.landings[0].frame, headless.pictures.rbegin()->first);
  EXPECT_LT(platform.landings[0].at, halt);
  EXPECT_GE(platform.landings[0].at, halt - 40 * device::start_of_tick(1));
}

TEST(WatchKeys, TheWatchKeys) {
  using K = device::KeyPress::Kind;
  struct Case {
    device::KeyPress press;
    std::optional<WatchCommand> command;
  };
  const Case cases[] = {
      {{K::character, ' '}, WatchCommand::pause_resume},
      {{K::character, '.'}, WatchCommand::step},
      {{K::extended, 72}, WatchCommand::faster},
      {{K::extended, 80}, WatchCommand::slower},
      {{K::extended, 75}, WatchCommand::back},
      {{K::extended, 77}, WatchCommand::forward},
      {{K::extended, 71}, WatchCommand::to_start},
      {{K::extended, 79}, WatchCommand::to_end},
      {{K::character, 'a'}, std::nullopt},
      {{K::modifier, 1}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(watch_command_of(c.press), c.command) << int(c.press.code);
}

// A speed changed while the machine runs late (a browser's sleep that overran)
// ties virtual time ahead of where the machine stands: what is due stays due.
TEST(WatchClock, ASpeedChangedWhileLateLeavesWhatIsDueDue) {
  const Time start = device::start_of_tick(1000);
  const Time tick = device::start_of_tick(1);
  for (const WatchCommand c : {WatchCommand::faster, WatchCommand::slower}) {
    WatchClock watch(start, 1000 * tick, 0.0);
    watch.reached(start, 0.0);
    watch.command(c, 0.2);  // some four ticks late
    EXPECT_LE(watch.real_due(start + tick), 0.2);
    EXPECT_GT(watch.real_due(start + 100 * tick), 0.2);
  }
}

TEST(WatchClock, TheReadoutSaysPositionLengthSpeedAndState) {
  const Time start = device::start_of_tick(1000);
  const auto second = static_cast<Time>(device::kPeriodsPerSecond);
  WatchClock watch(start, 65 * second, 0.0);
  EXPECT_EQ(watch.readout(), "0:00.0 / 1:05.0  1x");
  watch.command(WatchCommand::slower, 0.0);
  watch.command(WatchCommand::slower, 0.0);
  watch.command(WatchCommand::slower, 0.0);  // no slower than 1/4x
  watch.command(WatchCommand::pause_resume, 0.0);
  EXPECT_EQ(watch.readout(), "0:00.0 / 1:05.0  1/4x  paused");
  watch.command(WatchCommand::forward, 0.0);
  watch.command(WatchCommand::forward, 0.0);
  EXPECT_EQ(watch.readout(), "0:00.0 / 1:05.0  1/4x  seeking");
  EXPECT_TRUE(watch.moving(start, start + 10 * second + 1, 0.0));
  EXPECT_EQ(watch.readout(), "0:00.0 / 1:05.0  1/4x  paused");
  watch.reached(start + 10 * second, 0);
  EXPECT_EQ(watch.readout(), "0:10.0 / 1:05.0  1/4x  paused");
}

}  // namespace
}  // namespace tumblex::host
