// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/speaker_sync.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "host/desktop/speaker_output.hpp"

namespace tumblex::host {
namespace {

constexpr double kRate = 1193182.0;
// A callback of the speaker's device: seconds, periods.
constexpr double kSeconds = SpeakerOutput::kBlock / 48000.0;
constexpr double kBlock = kSeconds * kRate;

double s(double seconds) {
  return seconds * kRate;
}

// A speaker whose clock runs `speed` times real time, followed by a sync, over
// `seconds`: how often it was shifted, its largest shift, and its final error.
struct Playback {
  int shifts = 0;
  double largest = 0;  // s
  double error = 0;    // position - target, s
};

Playback play(SpeakerSync& sync, double seconds, double speed, double start = s(1000)) {
  Playback run;
  double position = 0;
  for (double t = 0; t < seconds; t += kSeconds) {
    const double target = start + s(t);
    const SpeakerSync::Step step = sync.check(position, target, kBlock);
    if (step.start) position = static_cast<double>(*step.start);
    if (step.shift != 0) {
      position += step.shift;
      ++run.shifts;
      run.largest = std::max(run.largest, std::fabs(step.shift) / kRate);
    }
    run.error = (position - target) / kRate;
    position += kBlock * speed;
  }
  return run;
}

TEST(SpeakerSync, StartsAtTheTarget) {
  SpeakerSync sync;
  EXPECT_EQ(sync.check(0, s(2000.25), kBlock).start,
            static_cast<device::Time>(std::llround(s(2000.25))));
  EXPECT_EQ(SpeakerSync::target(s(10)), s(10) - s(SpeakerSync::kLatency));
}

TEST(SpeakerSync, AnExactClockIsNeverShifted) {
  SpeakerSync sync;
  EXPECT_EQ(play(sync, 60, 1.0).shifts, 0);
}

TEST(SpeakerSync, InSilenceADriftIsCorrectedSoon) {
  // SDL's disk driver runs about 3 % slow.
  for (double speed : {0.97, 0.98, 1.02}) {
    SpeakerSync sync;
    const Playback run = play(sync, 10, speed);
    EXPECT_GT(run.shifts, 10) << speed;
    EXPECT_LT(std::fabs(run.error), 0.004) << speed;
  }
}

TEST(SpeakerSync, WithinASoundOnlyByATinyRatio) {
  struct Case {
    double speed;
    double most_early;  // s, over a 3 s tone
  } cases[] = {
      {1.0001, 0.0},  // a sound card's crystal: never shifted within a tone
      {0.97, 0.0},    // late: the latency grows, less the tiny ratio's correction
      {1.02, SpeakerSync::kEarlyDrift + 0.002},  // early: held back short of the present
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    SpeakerSync sync;
    const double start = s(1000);
    sync.part({static_cast<device::Time>(start), static_cast<device::Time>(s(5)), 440});
    const Playback run = play(sync, 3, c.speed, start);
    if (c.speed == 1.0001) {
      EXPECT_EQ(run.shifts, 0);
    }
    EXPECT_LE(run.largest, SpeakerSync::kEarlyRatio * kSeconds + 1e-9);
    EXPECT_LE(run.error, c.most_early + 0.002);
    EXPECT_GT(run.error, -SpeakerSync::kJump);
    if (c.speed == 0.97) {
      EXPECT_NEAR(run.error, -0.025 * 3, 0.01);
    }
  }
}

TEST(SpeakerSync, ADriftWithinASoundIsCorrectedInTheSilenceAfter) {
  SpeakerSync sync;
  const double start = s(1000);
  sync.part({static_cast<device::Time>(start), static_cast<device::Time>(s(1)), 156});
  double position = 0;
  double error_at_end = 0, largest = 0;
  for (double t = 0; t < 1.5; t += kSeconds) {
    const double target = start + s(t);
    const SpeakerSync::Step step = sync.check(position, target, kBlock);
    if (step.start) position = static_cast<double>(*step.start);
    position += step.shift;
    if (t < 1.0) {
      largest = std::max(largest, std::fabs(step.shift));
      error_at_end = (position - target) / kRate;
    }
    if (t >= 1.45) {
      EXPECT_LT(std::fabs(position - target) / kRate, 0.004) << t;
    }
    position += kBlock * 0.97;
  }
  EXPECT_LT(error_at_end, -0.015);
  EXPECT_LE(largest, SpeakerSync::kToneRatio * kBlock + 1);
}

TEST(SpeakerSync, ATimelineJumpIsFollowedAtOnce) {
  SpeakerSync sync;
  ASSERT_TRUE(sync.check(0, s(100), kBlock).start);
  EXPECT_EQ(sync.check(s(100) + kBlock, s(100) + kBlock, kBlock).shift, 0);
  // The game stalled and the timeline was re-anchored half a second back.
  EXPECT_NEAR(sync.check(s(100) + 2 * kBlock, s(99.5), kBlock).shift, s(99.5) - s(100) - 2 * kBlock,
              1e-6);
}

TEST(SpeakerSync, JitteryCallbacksDoNotMakeItShift) {
  SpeakerSync sync;
  double position = 0;
  double moved = 0;
  int last_shift = 0;
  for (int i = 0; i < 2000; ++i) {
    // Callbacks come 3 ms early or late, alternately; the clock itself is exact.
    const double target = s(1000) + i * kBlock + (i % 2 == 0 ? s(0.003) : -s(0.003));
    const SpeakerSync::Step step = sync.check(position, target, kBlock);
    if (step.start) position = static_cast<double>(*step.start);
    if (step.shift != 0) last_shift = i;
    moved += std::fabs(step.shift);
    position += step.shift + kBlock;
  }
  // The start took one early callback's word for the time: that is corrected,
  // soon (overshooting by a swing of the smoothing at most), and nothing after it.
  EXPECT_LE(moved, s(0.004));
  EXPECT_LT(last_shift, 100);
}

TEST(SpeakerSync, AToneAboutToStartIsNotQuiet) {
  // Drifting late, with a tone starting within the block: no whole correction
  // until the tone has passed, only the tiny ratio's.
  SpeakerSync sync;
  ASSERT_TRUE(sync.check(0, s(100), kBlock).start);
  sync.part({static_cast<device::Time>(s(100.02)), static_cast<device::Time>(s(0.3)), 300});
  double position = s(100);
  for (double t = kSeconds; t < 0.3; t += kSeconds) {
    position += kBlock * 0.99;
    const double shift = sync.check(position, s(100) + s(t), kBlock).shift;
    EXPECT_LE(std::fabs(shift), SpeakerSync::kToneRatio * kBlock + 1) << t;
    position += shift;
  }
}

}  // namespace
}  // namespace tumblex::host
