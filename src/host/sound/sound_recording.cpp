#include "host/sound/sound_recording.hpp"

#include <algorithm>
#include <array>

#include "host/sound/speaker_synth.hpp"

namespace tumblex::host {
namespace {

// Parts go to the synth this many samples (10 ms) before they start, well ahead
// of the lead a band-limited step needs, and few enough to fit its queue.
constexpr std::int64_t kLead = 480;
constexpr std::int64_t kBlock = 4096;

// The first sample at or after virtual time t, counted from `from`.
std::int64_t sample_at(device::Time t, device::Time from) {
  const std::int64_t scaled = static_cast<std::int64_t>(t - from) * SpeakerSynth::kSampleRate;
  const std::int64_t q = scaled / device::kPeriodsPerSecond;
  return q * device::kPeriodsPerSecond < scaled ? q + 1 : q;
}

}  // namespace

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
  std::array<std::int16_t, kBlock> block;
  std::size_t next = 0;
  std::int64_t done = 0;
  while (done < total) {
    while (next < parts.size() && sample_at(parts[next].start, from) < done + kLead)
      synth.add(parts[next++]);
    std::int64_t stop = std::min(total, done + kBlock);
    if (next < parts.size())
      stop = std::min(stop, std::max(done + 1, sample_at(parts[next].start, from) - kLead + 1));
    const auto count = static_cast<std::size_t>(stop - done);
    synth.render(block.data(), count);
    if (!sink(std::span<const std::int16_t>(block.data(), count))) return;
    done = stop;
  }
}

}  // namespace tumblex::host
