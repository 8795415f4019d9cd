// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "device/host.hpp"
#include "host/common/run/sound_log.hpp"

namespace tumblex::host {

// The sound parts of a whole run, kept as the machine plays them.
class SoundRecording final : public SoundLog {
 public:
  SoundRecording() { parts_.reserve(kReserved); }
  void add(const device::SoundPart& part) override { parts_.push_back(part); }
  const std::vector<device::SoundPart>& parts() const { return parts_; }

 private:
  static constexpr std::size_t kReserved = 16384;  // a long run's worth
  std::vector<device::SoundPart> parts_;
};

// Rendered after the end, for the speaker to come to rest: 0.1 s.
inline constexpr device::Time kSoundTail = 119318;

// The number of samples render_sound makes from `from` to `to`.
std::uint64_t sound_samples(device::Time from, device::Time to);

// Renders `parts` (in the order of their start times) with the speaker synth at its
// default volume, from virtual time `from` until `to` plus kSoundTail, handing the
// samples to `sink` block by block; a sink that returns false stops it. The same
// parts give the same samples.
void render_sound(std::span<const device::SoundPart> parts, device::Time from, device::Time to,
                  const std::function<bool(std::span<const std::int16_t>)>& sink);

}  // namespace tumblex::host
