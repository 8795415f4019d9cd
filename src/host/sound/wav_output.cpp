// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/wav_output.hpp"

#include <cstdio>
#include <span>

namespace tumblex::host {
namespace {

// Collects a run's sound parts while it plays and turns them into a WAV file afterwards. The
// header's sample count comes from the beginning's start and end, the rendering from the ending's,
// so both must give the same count or settling fails.
std::string too_long(device::Time from, device::Time to) {
  const auto seconds = static_cast<unsigned long long>((to - from) / device::kPeriodsPerSecond);
  char text[160];
  std::snprintf(text, sizeof text,
                "the run's sound lasts %llu:%02llu:%02llu, more than a WAV file's 4 GiB can "
                "hold (at most 12:25:39)",
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace

bool WavOutput::open(const RunBeginning& beginning, std::string& error) {
  const device::Time from = device::start_of_tick(beginning.start_tick);
  const device::Time to = beginning.end();
  const std::uint64_t samples = sound_samples(from, to);
  // Very long runs are caught too: sound_samples caps them at 2^40 periods, about 44 billion
  // samples, still far above this limit.
  if (samples > WavFile::kMaxSamples) {
    error = "cannot write the sound " + path_ + ": " + too_long(from, to);
    return false;
  }
  return wav_.open(path_, samples, error);
}

bool WavOutput::settle(const RunEnding& ending, std::string& error) {
  // A failed write returns false, which ends the rendering early.
  render_sound(sound_.parts(), ending.start, ending.end,
               [this](std::span<const std::int16_t> block) { return wav_.write(block); });
  return wav_.settle(error);
}

}  // namespace tumblex::host
