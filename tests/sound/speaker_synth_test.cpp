// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/speaker_synth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal.hpp"

namespace tumblex::sound_test {
namespace {

using device::SoundPart;
using device::Time;

constexpr Time kOrigin = 1000 * device::kPeriodsPerTick;

TEST(SpeakerSynth, ToneIsTheTimerFrequency) {
  // Each requested hz sounds at 1193180 / divisor, not at hz itself.
  for (const int hz : {150, 300, 1000, 4000}) {
    SCOPED_TRACE(hz);
    const auto s = render({{kOrigin, ms(2200), hz}}, kOrigin, 2200 * 48);
    EXPECT_NEAR(measured_hz(s, 4800, 2100 * 48), speaker_hz(hz), 0.002);
  }
  EXPECT_NEAR(speaker_hz(300), 300.0201, 1e-4);
  EXPECT_NEAR(speaker_hz(4000), 4003.9597, 1e-4);
}

TEST(SpeakerSynth, EdgesSitAtTheirFractionalSamplePositions) {
  // A naive square would move no crossing at all for a delay under half a sample.
  const auto base = render({{kOrigin + ms(10), ms(200), 4000}}, kOrigin, 200 * 48);
  const auto base_at = exact_rising_crossings(base, 2400, 7200);
  ASSERT_GT(base_at.size(), 390u);
  for (const Time delay : {1, 10, 13}) {
    SCOPED_TRACE(delay);
    const auto s = render({{kOrigin + ms(10) + delay, ms(200), 4000}}, kOrigin, 200 * 48);
    const auto at = exact_rising_crossings(s, 2400, 7200);
    ASSERT_EQ(at.size(), base_at.size());
    for (std::size_t i = 0; i < at.size(); ++i)
      ASSERT_NEAR(at[i] - base_at[i], delay / kPeriodsPerSample, 0.001) << i;
  }
}

TEST(SpeakerSynth, SilentBeforeBetweenAndAfterParts) {
  const std::vector<SoundPart> parts = {{kOrigin, ms(50), 0},
                                        {kOrigin + ms(50), ms(30), 440},
                                        {kOrigin + ms(80), ms(100), 0},
                                        {kOrigin + ms(180), ms(30), 2000}};
  const auto s = render(parts, kOrigin, 400 * 48);
  const auto silent = [&](int from_ms, int to_ms) {
    for (int i = from_ms * 48; i < to_ms * 48; ++i)
      if (s[i] != 0) return testing::AssertionFailure() << "sample " << i << " is " << s[i];
    return testing::AssertionSuccess();
  };
  EXPECT_TRUE(silent(0, 49));     // before, through a rest
  EXPECT_TRUE(silent(120, 179));  // between: the speaker back at rest
  EXPECT_TRUE(silent(250, 400));  // after
  EXPECT_GT(peak(s, 50 * 48, 80 * 48), 4000);
  EXPECT_GT(peak(s, 180 * 48, 210 * 48), 4000);
}

TEST(SpeakerSynth, ToneStraightAfterAnotherKeepsTheWaveRunning) {
  // 1000 Hz (a half wave h of 24 samples) for 10.3 h, then 250 Hz (4 h) at once:
  // the wave is high in its eleventh half wave, turns at 11 h as the first tone's
  // would have, and only then runs at the new divisor (a restart would turn at 14.3 h).
  const double h = (1193180 / 1000) * 48000.0 / 2386360.0;
  const Time first = static_cast<Time>(10.3 * h * kPeriodsPerSample);
  const auto both =
      render({{kOrigin, first, 1000}, {kOrigin + first, ms(100), 250}}, kOrigin, 100 * 48);
  const auto alone = render({{kOrigin, ms(100), 1000}}, kOrigin, 100 * 48);
  const auto turn = static_cast<std::size_t>(11.5 * h);
  EXPECT_TRUE(std::equal(both.begin(), both.begin() + turn, alone.begin()));
  EXPECT_NE(both[static_cast<std::size_t>(12 * h)], alone[static_cast<std::size_t>(12 * h)]);
  EXPECT_NEAR(measured_hz(both, 20 * 48, 100 * 48), speaker_hz(250), 0.01);
}

TEST(SpeakerSynth, ToneAfterSilenceStartsHigh) {
  // After a rest long enough for the speaker to come to rest, the tone sounds as
  // it does alone: from its own start, high.
  const Time start = kOrigin + ms(150);
  const auto after = render({{kOrigin, ms(20) + 77, 1000},
                             {kOrigin + ms(20) + 77, start - kOrigin - ms(20) - 77, 0},
                             {start, ms(50), 250}},
                            kOrigin, 200 * 48);
  const auto alone = render({{start, ms(50), 250}}, kOrigin, 200 * 48);
  for (std::size_t i = 140 * 48; i < after.size(); ++i) ASSERT_NEAR(after[i], alone[i], 1) << i;
}

TEST(SpeakerSynth, LandingSweepFallsInPitch) {
  // 151 tones of 3 fast ticks from 300 Hz down to 150: the frequency of each whole
  // 65 ms window falls with the sweep, 294 Hz in the first, 168 in the last (restarting each tone
  // high would hold it near 194 Hz, one rise a tone).
  std::vector<SoundPart> parts;
  const Time tone = 3 * device::kPeriodsPerFastTick;
  for (int i = 0; i < 151; ++i) parts.push_back({kOrigin + i * tone, tone, 300 - i});
  const auto s = render(parts, kOrigin, 800 * 48);
  const std::size_t window = 65 * 48;
  std::vector<double> hz;
  for (std::size_t from = 0; from + window <= 151 * tone / kPeriodsPerSample; from += window)
    hz.push_back(measured_hz(s, from, from + window));
  ASSERT_EQ(hz.size(), 11u);
  EXPECT_NEAR(hz.front(), 294.0, 3.0);
  EXPECT_NEAR(hz.back(), 168.0, 4.0);
  for (std::size_t i = 1; i < hz.size(); ++i) EXPECT_LT(hz[i], hz[i - 1] - 8.0) << i;
}

TEST(SpeakerSynth, BlockSplitRenderingEqualsOneShot) {
  // A sweep of short tones back to back, a rest, tones above hearing and at the
  // lowest pitch, and a part that began before the origin.
  std::vector<SoundPart> parts;
  Time at = kOrigin + 12345;
  for (int i = 0; i < 151; ++i, at += 2 * device::kPeriodsPerFastTick)
    parts.push_back({at, 2 * device::kPeriodsPerFastTick, 200 + 37 * i});
  parts.push_back({at, ms(20), 0});
  parts.push_back({at + ms(20), ms(40), 32767});
  parts.push_back({at + ms(60), ms(100), 37});
  parts.push_back({at + ms(160) + 7, ms(50), 1234});
  std::vector<SoundPart> with_earlier = parts;
  with_earlier.insert(with_earlier.begin(), {kOrigin - ms(3), ms(3) + 100, 523});
  const std::size_t count = 900 * 48;
  const auto whole = render(with_earlier, kOrigin, count);

  const std::vector<std::vector<std::size_t>> patterns = {
      {1}, {7, 64, 1, 480, 4096, 2, 127}, {24, 25, 23, 48}, {count}};
  for (const auto& pattern : patterns) {
    SCOPED_TRACE(pattern.front());
    host::SpeakerSynth synth;
    synth.start_at(kOrigin);
    for (const auto& p : with_earlier) synth.add(p);
    Samples split(count);
    for (std::size_t done = 0, i = 0; done < count; ++i) {
      const std::size_t n = std::min(pattern[i % pattern.size()], count - done);
      synth.render(split.data() + done, n);
      done += n;
      ASSERT_DOUBLE_EQ(synth.position(), kOrigin + done * kPeriodsPerSample);
    }
    EXPECT_EQ(split, whole);
  }
}

TEST(SpeakerSynth, SamePartsGiveTheSameSamplesAfterAFreshStart) {
  const std::vector<SoundPart> parts = {{kOrigin + 100, ms(80), 700},
                                        {kOrigin + 100 + ms(80), ms(60), 1500}};
  const auto fresh = render(parts, kOrigin, 200 * 48);
  EXPECT_EQ(render(parts, kOrigin, 200 * 48), fresh);

  // Play something else first, later on the timeline, then start over.
  host::SpeakerSynth synth;
  synth.start_at(kOrigin + ms(5000));
  synth.add({kOrigin + ms(5000), ms(30), 100});
  Samples first(50 * 48);  // stops mid-tone: filters and steps in flight
  synth.render(first.data(), first.size());
  Samples again(200 * 48);
  synth.start_at(kOrigin);
  for (const auto& p : parts) synth.add(p);
  synth.render(again.data(), again.size());
  EXPECT_EQ(again, fresh);
}

TEST(SpeakerSynth, ToneBegunBeforeTheOriginKeepsItsPhase) {
  // Starting the stream 2 s (a whole number of samples) into a long tone: once
  // the filters settle, the wave matches a render that saw the tone from its start.
  const std::size_t skip = 2 * 48000;
  const Time late_origin = kOrigin + 2 * 1193182;
  for (const int hz : {37, 300, 5000}) {
    SCOPED_TRACE(hz);
    const std::vector<SoundPart> parts = {{kOrigin, ms(3000), hz}};
    const auto whole = render(parts, kOrigin, 3000 * 48);
    const auto late = render(parts, late_origin, 300 * 48);
    EXPECT_GT(peak(late, 0, 48), 1000);
    for (std::size_t i = 100 * 48; i < late.size(); ++i)
      ASSERT_NEAR(late[i], whole[skip + i], 1) << i;
  }
}

TEST(SpeakerSynth, FullVolumeReachesFullScaleWithoutWrapping) {
  // The lowest tone swings furthest after the high-pass: near full scale at volume 1,
  // where every sample is still four times the quarter-volume one (clamped).
  const std::vector<SoundPart> parts = {{kOrigin, ms(500), 37}, {kOrigin + ms(500), ms(300), 90}};
  const auto full = render(parts, kOrigin, 900 * 48, 1.0);
  const auto quarter = render(parts, kOrigin, 900 * 48, 0.25);
  for (std::size_t i = 0; i < full.size(); ++i)
    ASSERT_NEAR(full[i], std::clamp(4 * quarter[i], -32768, 32767), 3) << i;
  EXPECT_GT(peak(full, 0, full.size()), 32767 * 9 / 10);
  host::SpeakerSynth louder(7.0);  // volume is capped at 1
  louder.start_at(kOrigin);
  for (const auto& p : parts) louder.add(p);
  Samples capped(full.size());
  louder.render(capped.data(), capped.size());
  EXPECT_EQ(capped, full);
}

TEST(SpeakerSynth, DefaultLevelIsWellBelowClipping) {
  const auto low = render({{kOrigin, ms(500), 37}}, kOrigin, 600 * 48);
  const auto mid = render({{kOrigin, ms(500), 440}}, kOrigin, 600 * 48);
  EXPECT_LT(peak(low, 0, low.size()), 32767 * 6 / 10);
  EXPECT_LT(peak(mid, 0, mid.size()), 32767 / 2);
  EXPECT_GT(peak(mid, 100 * 48, 500 * 48), 32767 / 8);
}

// Power away from the wave's true harmonics (aliases of the harmonics above
// 24 kHz, and noise) relative to the power at them, in dB.
double aliasing_db(int hz) {
  const auto s = render({{kOrigin, ms(1000), hz}}, kOrigin, 1000 * 48);
  const std::size_t n = 32768;
  const auto power = bin_powers(s, 100 * 48, n);
  const double f0 = speaker_hz(hz), bin_hz = kRate / n;
  double harmonic = 0.0, rest = 0.0;
  for (std::size_t i = 0; i < power.size(); ++i) {
    const double f = i * bin_hz;
    const double nearest = f0 * (2 * std::floor(f / (2 * f0)) + 1);  // the odd harmonics
    const bool at_harmonic =
        std::min(std::abs(f - nearest), std::abs(f - nearest - 2 * f0)) < 8 * bin_hz;
    (at_harmonic ? harmonic : rest) += f < 20.0 ? 0.0 : power[i];
  }
  return 10.0 * std::log10(rest / harmonic);
}

TEST(SpeakerSynth, AliasingIsLow) {
  // A naive square (edges on whole samples) leaves -16 to -23 dB of aliases here.
  for (const int hz : {4000, 2500, 1500}) {
    SCOPED_TRACE(hz);
    EXPECT_LT(aliasing_db(hz), -60.0);
  }
}

// Power of a tone's fundamental, in dB (of an arbitrary reference).
double fundamental_db(int hz) {
  const auto s = render({{kOrigin, ms(1000), hz}}, kOrigin, 1000 * 48);
  const std::size_t n = 32768;
  const auto power = bin_powers(s, 100 * 48, n);
  const double bin = speaker_hz(hz) * n / kRate;
  double sum = 0.0;
  for (auto i = static_cast<std::size_t>(bin - 8); i <= static_cast<std::size_t>(bin + 8); ++i)
    sum += power[i];
  return 10.0 * std::log10(sum);
}

TEST(SpeakerSynth, ShapedLikeASmallSpeaker) {
  // Against a mid tone: a low one falls to the high-pass near 120 Hz (about -7 dB
  // at 60 Hz), a high one to the low-pass near 4.5 kHz (about -11 dB at 8 kHz).
  const double mid = fundamental_db(1000);
  EXPECT_NEAR(fundamental_db(60) - mid, -7.0, 1.5);
  EXPECT_NEAR(fundamental_db(8000) - mid, -11.5, 1.5);
  EXPECT_NEAR(fundamental_db(2000) - mid, -0.1, 0.5);
}

TEST(SpeakerSynth, ToneAboveHearingIsAlmostSilent) {
  // 1193180 / 36 = 33144 Hz: every harmonic is above 24 kHz, so only a thump at
  // its start and end should be heard, not an alias near 15 kHz.
  const auto s = render({{kOrigin, ms(300), 32767}}, kOrigin, 300 * 48);
  EXPECT_LT(peak(s, 50 * 48, 290 * 48), 30);
}

TEST(SpeakerSynth, QueuesMoreThanATuneAhead) {
  // 300 notes queued at once, more than the longest tune.
  std::vector<SoundPart> parts;
  const Time note = 8 * device::kPeriodsPerFastTick;
  for (int i = 0; i < 300; ++i)
    parts.push_back({kOrigin + i * note, note, i % 2 == 0 ? 1000 : 1500});
  const auto s = render(parts, kOrigin, static_cast<std::size_t>(300 * note / kPeriodsPerSample));
  for (int i = 0; i < 300; ++i) {
    const auto from = static_cast<std::size_t>((i + 0.2) * note / kPeriodsPerSample);
    const auto to = static_cast<std::size_t>((i + 0.8) * note / kPeriodsPerSample);
    ASSERT_GT(peak(s, from, to), 3000) << "note " << i;
  }
}

}  // namespace
}  // namespace tumblex::sound_test
