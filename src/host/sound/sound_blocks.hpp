// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/host.hpp"
#include "device/virtual_time.hpp"
#include "host/sound/speaker_synth.hpp"

namespace tumblex::host {

// Parts go to the synth this many samples (10 ms) before they start, well ahead
// of the lead a band-limited step needs, and few enough to fit its queue.
inline constexpr std::int64_t kSoundLead = 480;

// The first sample at or after virtual time t, counted from `from`.
inline std::int64_t sample_at(device::Time t, device::Time from) {
  const std::int64_t scaled = static_cast<std::int64_t>(t - from) * SpeakerSynth::kSampleRate;
  const std::int64_t q = scaled / device::kPeriodsPerSecond;
  return q * device::kPeriodsPerSecond < scaled ? q + 1 : q;
}

// Renders samples `done` up to `total` block by block into `sink`, handing
// parts[next...] to the synth kSoundLead samples before each sounds; `next` and
// `done` move on with it. False when the sink (returning false) stopped it.
template <class Sink>
bool render_sound_blocks(SpeakerSynth& synth, std::span<const device::SoundPart> parts,
                         device::Time from, std::size_t& next, std::int64_t& done,
                         std::int64_t total, Sink&& sink) {
  constexpr std::int64_t kBlock = 4096;
  std::array<std::int16_t, kBlock> block;
  while (done < total) {
    while (next < parts.size() && sample_at(parts[next].start, from) < done + kSoundLead)
      synth.add(parts[next++]);
    std::int64_t stop = std::min(total, done + kBlock);
    if (next < parts.size())
      stop =
          std::min(stop, std::max(done + 1, sample_at(parts[next].start, from) - kSoundLead + 1));
    const auto count = static_cast<std::size_t>(stop - done);
    synth.render(block.data(), count);
    if (!sink(std::span<const std::int16_t>(block.data(), count))) return false;
    done = stop;
  }
  return true;
}

}  // namespace tumblex::host
