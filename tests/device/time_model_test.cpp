// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "device/trace.hpp"

namespace tumblex::device {
namespace {

constexpr std::uint64_t kStart = 1000;
constexpr Time kT0 = kStart * kPeriodsPerTick;

// Remembers every move of time; a wait is answered by the next planned press time.
class RecordingHost : public Host {
 public:
  void time_moves(Machine&, Time from, Time to) override { moves.emplace_back(from, to); }
  Time wait_for_press(Machine& m, Time now) override {
    m.press({KeyPress::Kind::character, ' '});
    return std::max(now, press_at);
  }
  void sound(const SoundPart& part) override { sounds.push_back(part); }
  std::vector<std::pair<Time, Time>> moves;
  std::vector<SoundPart> sounds;
  Time press_at = 0;
};

class TraceLines : public TraceSink {
 public:
  void write_line(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

struct TimeModel : ::testing::Test {
  RecordingHost host;
  Machine m{host, kStart};
};

TEST_F(TimeModel, OnlyAClockReadAfterAClockReadMovesToTheNextTick) {
  EXPECT_EQ(m.read_clock(), clock_seconds_of_tick(kStart));
  EXPECT_TRUE(host.moves.empty());
  m.read_clock();
  ASSERT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(host.moves[0], (std::pair{kT0, kT0 + kPeriodsPerTick}));
  m.set_pixel(1, 1);  // any other call in between: the next read moves nothing
  m.read_clock();
  m.random();
  m.read_clock();
  EXPECT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(m.read_clock(), clock_seconds_of_tick(kStart + 2));
  EXPECT_EQ(m.tick(), 2);
}

TEST_F(TimeModel, TonesWaitUntilThePreviousHasUnderTwoFastTicksLeft) {
  m.tone(300, 0.1f);  // nothing sounds: queued now, 3 fast ticks, returns at once
  EXPECT_TRUE(host.moves.empty());
  EXPECT_EQ(m.sound_end(), kT0 + 3 * kPeriodsPerFastTick);
  m.tone(299, 0.1f);  // waits until 1 fast tick is left of the first
  ASSERT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(host.moves[0].second, kT0 + 2 * kPeriodsPerFastTick);
  EXPECT_EQ(m.sound_end(), kT0 + 6 * kPeriodsPerFastTick);
  m.tone(298, 1.0f);  // 22 units: 33 fast ticks
  EXPECT_EQ(m.now(), kT0 + 5 * kPeriodsPerFastTick);
  EXPECT_EQ(m.sound_end(), kT0 + 39 * kPeriodsPerFastTick);
}

// A tone's units are 22 x its length in ticks to the nearest whole number (a half
// to the even one); it sounds u + floor(u / 2) fast ticks: odd unit counts too.
TEST(ToneLengths, UnitsAndFastTicks) {
  const struct {
    float ticks;
    Time fast_ticks;
  } cases[] = {
      {0.0f, 0},           // no units
      {1.0f / 22, 1},      // 1 unit
      {0.1f, 3},           // 2.2: 2 units
      {3.0f / 22, 4},      // 3 units
      {0.25f, 9},          // 5.5: the even 6 units
      {0.3f, 10},          // 6.6: 7 units
      {0.75f, 24},         // 16.5: the even 16 units
      {1.0f, 33},          // 22 units
      {23.0f / 22, 34},    // 23 units
      {2.5f, 82},          // 55 units
      {65535.0f, 2162655}  // 1441770 units
  };
  for (const auto& c : cases) {
    RecordingHost host;
    Machine m{host, kStart};
    TraceLines lines;
    m.trace().attach(&lines);
    m.tone(440, c.ticks);
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].length, c.fast_ticks * kPeriodsPerFastTick) << c.ticks << " ticks";
    EXPECT_EQ(m.sound_end(), kT0 + c.fast_ticks * kPeriodsPerFastTick) << c.ticks << " ticks";
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0], R"({"ev":"tone","hz":440,"fast_ticks":)" +
                                  std::to_string(c.fast_ticks) + R"(,"tick":0})");
  }
}

TEST_F(TimeModel, ATuneReturnsWhenItsLastSilenceHasEnded) {
  m.tone(300, 0.1f);
  m.play_tune("o1t120fet100l2d#");  // starts after the tone: 262+37+262+37+630+90 fast ticks
  EXPECT_EQ(m.now(), kT0 + (3 + 1318) * kPeriodsPerFastTick);
  EXPECT_EQ(m.sound_end(), m.now());
}

TEST_F(TimeModel, AWaitEndsAtThePressAndNeverGoesBack) {
  host.press_at = kT0 + 5 * kPeriodsPerTick + 7;
  m.wait_for_key("title");
  EXPECT_EQ(m.now(), host.press_at);
  EXPECT_TRUE(m.read_key().is_char(' '));  // what the press produced stays queued
  host.press_at = 0;
  m.wait_for_key("pause");
  EXPECT_EQ(m.now(), kT0 + 5 * kPeriodsPerTick + 7);
}

TEST_F(TimeModel, AToneBelow37HzIsAnIllegalCall) {
  EXPECT_THROW(m.tone(36, 1), Halt);
  EXPECT_NO_THROW(m.tone(37, 1));
}

TEST(ToneRecords, CarryTheTickOfTheCallsReturn) {
  RecordingHost host;
  Machine m{host, 0};
  TraceLines lines;
  m.trace().attach(&lines);
  for (int i = 0; i < 12; ++i) m.tone(static_cast<float>(300 - i), 0.1f);
  // The twelfth tone returns at 2 + 10 * 3 fast ticks = 32 fast ticks: tick 1.
  EXPECT_EQ(lines.lines.front(), R"({"ev":"tone","hz":300,"fast_ticks":3,"tick":0})");
  EXPECT_EQ(lines.lines[10], R"({"ev":"tone","hz":290,"fast_ticks":3,"tick":0})");
  EXPECT_EQ(lines.lines[11], R"({"ev":"tone","hz":289,"fast_ticks":3,"tick":1})");
}

}  // namespace
}  // namespace tumblex::device
