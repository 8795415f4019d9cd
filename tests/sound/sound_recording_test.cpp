// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/sound_recording.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "device/machine.hpp"
#include "signal.hpp"

namespace tumblex::sound_test {
namespace {

using device::SoundPart;
using device::Time;

// Moves time and keeps the sound; presses nothing.
class RecordingHost : public device::Host {
 public:
  // Keeps only a reference, so the log must outlive the host.
  explicit RecordingHost(host::SoundLog& log) : log_(log) {}
  void time_moves(device::Machine&, Time, Time) override {}
  // Returning the current time ends the wait at once, with no virtual time passed.
  Time wait_for_press(device::Machine&, Time now) override { return now; }
  void sound(const SoundPart& part) override { log_.add(part); }

 private:
  host::SoundLog& log_;
};

// Collects the blocks into one vector. The result runs past `to` by host::kSoundTail, as the size
// checks below rely on.
Samples render_all(const std::vector<SoundPart>& parts, Time from, Time to) {
  Samples out;
  host::render_sound(parts, from, to, [&](std::span<const std::int16_t> block) {
    out.insert(out.end(), block.begin(), block.end());
    return true;
  });
  return out;
}

// In what find_notes returns, hz is in thousandths of a hertz, so the int keeps three decimals;
// the test's table of expected notes holds whole hertz.
struct Note {
  double start_s, length_s;
  int hz;
};

// The notes in a render: stretches where the signal stays loud, with their frequency.
std::vector<Note> find_notes(const Samples& s) {
  std::vector<Note> notes;
  const int loud = 1000;
  const std::size_t gap = 10 * 48;  // quieter than `loud` for 10 ms ends a note
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::abs(int{s[i]}) < loud) ++i;
    if (i == s.size()) break;
    const std::size_t first = i;
    std::size_t last = i;
    // `last` follows the latest loud sample, so the wave's own zero crossings do not end a note:
    // only 480 samples in a row below `loud` do.
    for (; i < s.size() && i - last < gap; ++i)
      if (std::abs(int{s[i]}) >= loud) last = i;
    // Leaves out the first 50 ms and the last 5 ms, where the filters settle and the tone dies
    // away. A note too short for that leaves no crossings and measures 0.
    const double hz = measured_hz(s, first + 2400, last - 240);
    notes.push_back({first / kRate, (last + 1 - first) / kRate, static_cast<int>(hz * 1000)});
  }
  return notes;
}

TEST(SoundRecording, LoseTuneSoundsItsThreeNotesAtTheirLengths) {
  host::SoundRecording recording;
  RecordingHost host(recording);
  // A start well away from zero shows that part times are absolute and that the render counts from
  // its origin.
  const std::uint64_t start_tick = 43210;
  device::Machine machine(host, start_tick);
  machine.play_tune("o1t120fet100l2d#");

  const Time origin = start_tick * device::kPeriodsPerTick;
  const Time fast = device::kPeriodsPerFastTick;
  // Pairs of hz and length in fast ticks; hz 0 is the rest that closes each note.
  const std::vector<std::pair<int, Time>> expected_parts = {{175, 262}, {0, 37},    {165, 262},
                                                            {0, 37},    {156, 630}, {0, 90}};
  ASSERT_EQ(recording.parts().size(), expected_parts.size());
  // Each part must start exactly where the one before it ended, rests included.
  Time at = origin;
  for (std::size_t i = 0; i < expected_parts.size(); ++i) {
    const SoundPart& p = recording.parts()[i];
    EXPECT_EQ(p.start, at) << i;
    EXPECT_EQ(p.hz, expected_parts[i].first) << i;
    EXPECT_EQ(p.length, expected_parts[i].second * fast) << i;
    at += p.length;
  }

  const auto s =
      render_all(recording.parts(), origin, std::max(machine.now(), machine.sound_end()));
  const auto notes = find_notes(s);
  ASSERT_EQ(notes.size(), 3u);
  // One fast tick in seconds. The notes start at 0, 262 + 37 = 299 and 2 * 299 = 598 fast ticks.
  const double fast_s = fast / 1193182.0;
  const Note expected[] = {{0.0, 262 * fast_s, 175},
                           {299 * fast_s, 262 * fast_s, 165},
                           {598 * fast_s, 630 * fast_s, 156}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(notes[i].start_s, expected[i].start_s, 0.0005);
    EXPECT_NEAR(notes[i].length_s, expected[i].length_s, 0.005);
    EXPECT_NEAR(notes[i].hz / 1000.0, speaker_hz(expected[i].hz), 0.01);
  }
  // The render runs on past the last rest for the tail, and ends in silence.
  const Time end = at + host::kSoundTail;
  // Rounded up, so a last fraction of a sample still gets a whole one.
  EXPECT_EQ(s.size(), static_cast<std::size_t>(std::ceil((end - origin) / kPeriodsPerSample)));
  // The last 4800 samples are 100 ms.
  EXPECT_EQ(peak(s, s.size() - 4800, s.size()), 0);
}

TEST(SoundRecording, RenderFeedingPartsAheadEqualsAllPartsAtOnce) {
  // Short tones back to back, as a landing sweep queues them, then a tune: the
  // render adds them a little ahead of time, the reference all first.
  const Time origin = 5000 * device::kPeriodsPerTick;
  std::vector<SoundPart> parts;
  // 777 periods are about 31.26 samples, so the first edge falls between two samples.
  Time at = origin + 777;
  // Falls from 1000 Hz to 250 Hz in steps of 5.
  for (int i = 0; i < 151; ++i, at += device::kPeriodsPerFastTick)
    parts.push_back({at, device::kPeriodsPerFastTick, 1000 - 5 * i});
  for (int i = 0; i < 40; ++i, at += 3 * device::kPeriodsPerFastTick)
    parts.push_back({at, 3 * device::kPeriodsPerFastTick, i % 3 == 0 ? 0 : 300 + 50 * i});
  const auto rendered = render_all(parts, origin, at);
  ASSERT_EQ(rendered.size(), static_cast<std::size_t>(
                                 std::ceil((at + host::kSoundTail - origin) / kPeriodsPerSample)));
  // Compared sample for sample with no tolerance: when a part is added must not change the output,
  // as long as it is added in time.
  EXPECT_EQ(rendered, render(parts, origin, rendered.size()));
  // A second run must match too, so no state may carry over from one render to the next.
  EXPECT_EQ(render_all(parts, origin, at), rendered);
}

}  // namespace
}  // namespace tumblex::sound_test
