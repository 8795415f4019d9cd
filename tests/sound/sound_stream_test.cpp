// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/sound_stream.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "host/sound/sound_recording.hpp"

namespace tumblex::sound_test {
namespace {

using device::SoundPart;
using device::Time;

constexpr Time kTick = device::kPeriodsPerTick;

// Renders as a run would while it goes: each part is handed over at the
// machine's time `now` it was made at (never after its start), and the sound is
// rendered up to each such time.
std::vector<std::int16_t> streamed(const std::vector<std::pair<Time, SoundPart>>& made, Time from,
                                   Time to) {
  std::vector<std::int16_t> out;
  const auto sink = [&](std::span<const std::int16_t> s) {
    out.insert(out.end(), s.begin(), s.end());
  };
  host::SoundStream stream(from);
  for (const auto& [now, part] : made) {
    stream.render_before(now, sink);
    stream.add(part);
  }
  stream.finish(to, sink);
  return out;
}

TEST(SoundStream, GivesTheSamplesOfTheWholeRender) {
  const Time from = 1000 * kTick;
  // Tones queued back to back while time moves a little, a tune made all at
  // once ahead of its time, a gap of silence, parts sharing an edge.
  std::vector<std::pair<Time, SoundPart>> made;
  Time at = from + 3 * kTick + 1234;
  for (int i = 0; i < 40; ++i) {
    const SoundPart part{at, 3 * device::kPeriodsPerFastTick, 300 - i};
    made.push_back({at - 2 * device::kPeriodsPerFastTick + (i % 2), part});
    at += part.length;
  }
  const Time tune_made = at + 20 * kTick;
  Time t = tune_made;
  for (int hz : {440, 0, 660, 880, 0, 220}) {
    made.push_back({tune_made, SoundPart{t, 9 * device::kPeriodsPerFastTick, hz}});
    t += 9 * device::kPeriodsPerFastTick;
  }
  made.push_back({t + 7 * kTick, SoundPart{t + 7 * kTick, kTick, 37}});
  const Time to = t + 9 * kTick;

  std::vector<SoundPart> parts;
  for (const auto& m : made) parts.push_back(m.second);
  std::vector<std::int16_t> whole;
  host::render_sound(parts, from, to, [&](std::span<const std::int16_t> s) {
    whole.insert(whole.end(), s.begin(), s.end());
    return true;
  });
  const auto stream = streamed(made, from, to);
  ASSERT_EQ(stream.size(), whole.size());
  EXPECT_EQ(stream, whole);
  EXPECT_NE(std::count(whole.begin(), whole.end(), 0), static_cast<long>(whole.size()));
}

TEST(SoundStream, SilenceHasTheRunsLengthAndTail) {
  const Time from = 5 * kTick;
  const auto out = streamed({}, from, from + 2 * kTick);
  EXPECT_EQ(out.size(),
            static_cast<std::size_t>((2 * kTick + host::kSoundTail) * 48000 / 1193182 + 1));
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), static_cast<long>(out.size()));
}

}  // namespace
}  // namespace tumblex::sound_test
