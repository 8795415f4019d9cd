#include "host/desktop/speaker_sync.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tumblex::host {
namespace {

constexpr double kRate = 1193182.0;
constexpr double kBlock = 240 * kRate / 48000;  // periods per 5 ms callback

double s(double seconds) {
  return seconds * kRate;
}

// A speaker whose clock runs `speed` times real time, followed by a sync:
// returns how many times it jumped over `seconds`, and its final error.
struct Playback {
  int jumps = 0;
  double error = 0;  // position - target, s
};

Playback play(SpeakerSync& sync, double seconds, double speed, double start = s(1000)) {
  Playback run;
  double position = 0;
  bool first = true;
  for (double t = 0; t < seconds; t += 0.005) {
    const double target = start + s(t);
    if (auto origin = sync.check(position, target, kBlock)) {
      position = static_cast<double>(*origin);
      if (!first) ++run.jumps;
    }
    first = false;
    run.error = (position - target) / kRate;
    position += kBlock * speed;
  }
  return run;
}

TEST(SpeakerSync, StartsAtTheTarget) {
  SpeakerSync sync;
  EXPECT_EQ(sync.check(0, s(2000.25), kBlock), static_cast<device::Time>(std::llround(s(2000.25))));
  EXPECT_EQ(SpeakerSync::target(s(10)), s(10) - s(SpeakerSync::kLatency));
}

TEST(SpeakerSync, AnExactClockNeverJumps) {
  SpeakerSync sync;
  EXPECT_EQ(play(sync, 60, 1.0).jumps, 0);
}

TEST(SpeakerSync, InSilenceASmallDriftIsCorrectedSoon) {
  for (double speed : {0.98, 1.02}) {
    SpeakerSync sync;
    const Playback run = play(sync, 10, speed);
    EXPECT_GT(run.jumps, 10) << speed;
    EXPECT_LT(std::fabs(run.error), 0.004) << speed;
  }
}

TEST(SpeakerSync, WithinALongToneOnlyTheLimitsForceAJump) {
  struct Case {
    double speed;
    int most_jumps;  // over a 4 s tone
  } cases[] = {
      {1.0001, 0},  // a sound card's crystal: never within a tone
      {0.98, 8},    // 2% slow: late by 12 ms about every 0.6 s
      {1.02, 16},   // 2% fast: early by 6 ms about every 0.3 s
  };
  for (const auto& c : cases) {
    SpeakerSync sync;
    const double start = s(1000);
    sync.part({static_cast<device::Time>(start), static_cast<device::Time>(s(5)), 440});
    const Playback run = play(sync, 4, c.speed, start);
    EXPECT_LE(run.jumps, c.most_jumps) << c.speed;
    EXPECT_GE(run.error, -SpeakerSync::kLateDrift - 0.002) << c.speed;
    EXPECT_LE(run.error, SpeakerSync::kEarlyDrift + 0.002) << c.speed;
    if (c.speed != 1.0001) {
      EXPECT_GT(run.jumps, 0) << c.speed;
    }
  }
}

TEST(SpeakerSync, ATimelineJumpIsFollowedAtOnce) {
  SpeakerSync sync;
  ASSERT_TRUE(sync.check(0, s(100), kBlock));
  EXPECT_FALSE(sync.check(s(100) + kBlock, s(100) + kBlock, kBlock));
  // The game stalled and the timeline was re-anchored half a second back.
  EXPECT_EQ(sync.check(s(100) + 2 * kBlock, s(99.5), kBlock),
            static_cast<device::Time>(std::llround(s(99.5))));
}

TEST(SpeakerSync, JitteryCallbacksDoNotMakeItJump) {
  SpeakerSync sync;
  double position = 0;
  int jumps = 0;
  for (int i = 0; i < 2000; ++i) {
    // Callbacks come 3 ms early or late, alternately; the clock itself is exact.
    const double target = s(1000) + i * kBlock + (i % 2 == 0 ? s(0.003) : -s(0.003));
    if (auto origin = sync.check(position, target, kBlock)) {
      position = static_cast<double>(*origin);
      if (i > 0) ++jumps;
    }
    position += kBlock;
  }
  // The start took one early callback's word for the time: corrected once.
  EXPECT_LE(jumps, 1);
}

TEST(SpeakerSync, AToneAboutToStartIsNotQuiet) {
  // Drifted 3 ms late, with a tone starting within the block and its ring:
  // wait for the tone to pass before correcting.
  SpeakerSync sync;
  ASSERT_TRUE(sync.check(0, s(100), kBlock));
  sync.part({static_cast<device::Time>(s(100.02)), static_cast<device::Time>(s(0.3)), 300});
  double position = s(100);
  int jumps_before_tone_ends = 0;
  for (double t = 0.005; t < 0.3; t += 0.005) {
    position += kBlock * 0.99;
    if (sync.check(position, s(100) + s(t), kBlock)) ++jumps_before_tone_ends;
  }
  EXPECT_EQ(jumps_before_tone_ends, 0);
}

}  // namespace
}  // namespace tumblex::host
