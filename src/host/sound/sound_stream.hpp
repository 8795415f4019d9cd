// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "device/host.hpp"
#include "host/sound/speaker_synth.hpp"

namespace tumblex::host {

// The run's sound rendered while the run goes on, sample for sample what
// render_sound gives for the same parts: parts go to the synth at the same lead,
// and rendering stays far enough behind the machine's time that no part still
// to come could have sounded already.
class SoundStream {
 public:
  using Sink = std::function<void(std::span<const std::int16_t>)>;

  // from: the virtual time of the first sample.
  explicit SoundStream(device::Time from);

  // Parts come in the order of their start times, none starting before the
  // machine's time when it is added.
  void add(const device::SoundPart& part);
  // Renders what can no longer change: the samples well before virtual time `now`.
  void render_before(device::Time now, const Sink& sink);
  // Renders the rest, until `to` plus kSoundTail.
  void finish(device::Time to, const Sink& sink);

  // Samples rendered so far.
  std::int64_t samples() const { return done_; }

 private:
  void render_to(std::int64_t total, const Sink& sink);

  SpeakerSynth synth_;
  device::Time from_;
  std::vector<device::SoundPart> parts_;
  std::size_t next_ = 0;
  std::int64_t done_ = 0;
};

}  // namespace tumblex::host
