// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/sound_recording.hpp"

#include <algorithm>

#include "host/sound/sound_blocks.hpp"

namespace tumblex::host {

std::uint64_t sound_samples(device::Time from, device::Time to) {
  // Past this (about ten days), the count only needs to be far above what a file
  // can hold, and the arithmetic stays clear of overflow.
  constexpr device::Time kLongest = device::Time{1} << 40;
  to = std::max(to, from) + kSoundTail;
  if (to - from > kLongest) to = from + kLongest;
  return static_cast<std::uint64_t>(sample_at(to, from));
}

void render_sound(std::span<const device::SoundPart> parts, device::Time from, device::Time to,
                  const std::function<bool(std::span<const std::int16_t>)>& sink) {
  SpeakerSynth synth;
  synth.start_at(from);
  const auto total = static_cast<std::int64_t>(sound_samples(from, to));
  std::size_t next = 0;
  std::int64_t done = 0;
  render_sound_blocks(synth, parts, from, next, done, total, sink);
}

}  // namespace tumblex::host
