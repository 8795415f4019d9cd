// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/sound_stream.hpp"

#include "host/sound/sound_blocks.hpp"
#include "host/sound/sound_recording.hpp"

namespace tumblex::host {

SoundStream::SoundStream(device::Time from) : from_(from) {
  synth_.start_at(from);
  parts_.reserve(16384);
}

void SoundStream::add(const device::SoundPart& part) {
  parts_.push_back(part);
}

void SoundStream::render_before(device::Time now, const Sink& sink) {
  // A part added later starts at `now` or after: it must reach the synth
  // kSoundLead samples before it sounds, and so before sample_at(now) - kSoundLead.
  if (now <= from_) return;
  render_to(sample_at(now, from_) - kSoundLead, sink);
}

void SoundStream::finish(device::Time to, const Sink& sink) {
  render_to(static_cast<std::int64_t>(sound_samples(from_, to)), sink);
}

void SoundStream::render_to(std::int64_t total, const Sink& sink) {
  render_sound_blocks(synth_, parts_, from_, next_, done_, total,
                      [&](std::span<const std::int16_t> block) {
                        sink(block);
                        return true;
                      });
  // Parts already handed to the synth are no longer needed.
  if (next_ == parts_.size()) {
    parts_.clear();
    next_ = 0;
  }
}

}  // namespace tumblex::host
