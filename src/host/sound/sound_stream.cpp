#include "host/sound/sound_stream.hpp"

#include <algorithm>
#include <array>

#include "host/sound/sound_recording.hpp"

namespace tumblex::host {
namespace {

constexpr std::int64_t kPeriodsPerSecond = 1193182;
// As render_sound: parts go to the synth 10 ms before they start.
constexpr std::int64_t kLead = 480;
constexpr std::int64_t kBlock = 4096;

std::int64_t sample_at(device::Time t, device::Time from) {
  const std::int64_t scaled = static_cast<std::int64_t>(t - from) * SpeakerSynth::kSampleRate;
  const std::int64_t q = scaled / kPeriodsPerSecond;
  return q * kPeriodsPerSecond < scaled ? q + 1 : q;
}

}  // namespace

SoundStream::SoundStream(device::Time from) : from_(from) {
  synth_.start_at(from);
  parts_.reserve(16384);
}

void SoundStream::add(const device::SoundPart& part) {
  parts_.push_back(part);
}

void SoundStream::render_before(device::Time now, const Sink& sink) {
  // A part added later starts at `now` or after: it must reach the synth
  // kLead samples before it sounds, and so before sample_at(now) - kLead.
  if (now <= from_) return;
  render_to(sample_at(now, from_) - kLead, sink);
}

void SoundStream::finish(device::Time to, const Sink& sink) {
  render_to(sample_at(std::max(to, from_) + kSoundTail, from_), sink);
}

void SoundStream::render_to(std::int64_t total, const Sink& sink) {
  std::array<std::int16_t, kBlock> block;
  while (done_ < total) {
    while (next_ < parts_.size() && sample_at(parts_[next_].start, from_) < done_ + kLead)
      synth_.add(parts_[next_++]);
    std::int64_t stop = std::min(total, done_ + kBlock);
    if (next_ < parts_.size())
      stop = std::min(stop, std::max(done_ + 1, sample_at(parts_[next_].start, from_) - kLead + 1));
    const auto count = static_cast<std::size_t>(stop - done_);
    synth_.render(block.data(), count);
    sink(std::span<const std::int16_t>(block.data(), count));
    done_ = stop;
  }
  // Parts already handed to the synth are no longer needed.
  if (next_ == parts_.size()) {
    parts_.clear();
    next_ = 0;
  }
}

}  // namespace tumblex::host
