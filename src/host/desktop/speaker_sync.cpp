// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/speaker_sync.hpp"

#include <algorithm>
#include <cmath>

#include "device/virtual_time.hpp"

namespace tumblex::host {
namespace {

// Works out how the speaker's position has to move before each block to stay a fixed latency
// behind the timeline. part keeps the spans of recent tones in a ring, and check smooths the drift
// and asks quiet whether a tone is near, which decides how strongly it may correct. Times in
// seconds pass through periods first, since positions are compared in timer periods.
constexpr double periods(double seconds) {
  return seconds * device::kPeriodsPerSecond;
}

}  // namespace

double SpeakerSync::target(double timeline) {
  return timeline - periods(kLatency);
}

void SpeakerSync::part(const device::SoundPart& part) {
  if (part.hz <= 0 || part.length == 0) return;
  if (count_ == kSpans) {  // the oldest is long past by then
    head_ = (head_ + 1) % kSpans;
    --count_;
  }
  tones_[(head_ + count_) % kSpans] = {static_cast<double>(part.start),
                                       static_cast<double>(part.start + part.length)};
  ++count_;
}

bool SpeakerSync::quiet(double from, double to) {
  const double settle = periods(kSettle);
  // Spans that ended before the block are dropped for good, the oldest first.
  while (count_ > 0 && tones_[head_].end + settle < from) {
    head_ = (head_ + 1) % kSpans;
    --count_;
  }
  for (std::size_t i = 0; i < count_; ++i) {
    const Span& s = tones_[(head_ + i) % kSpans];
    // Relies on parts arriving in order of start: no later span can reach back into the range.
    if (s.start - settle > to) break;
    if (s.end + settle >= from) return false;
  }
  return true;
}

SpeakerSync::Step SpeakerSync::check(double position, double target, double block) {
  const double error = position - target;
  if (!started_) {
    started_ = true;
    drift_ = 0;
    return {static_cast<device::Time>(std::llround(std::max(0.0, target))), 0};
  }
  if (std::fabs(error) > periods(kJump)) {
    drift_ = 0;
    return {std::nullopt, -error};
  }
  if (block != block_) {
    block_ = block;
    // Scaled to the block's length: 21.3 ms against 47.5 ms gives 1 - exp(-0.449), about 0.36 of
    // the difference.
    follow_ = 1.0 - std::exp(-block / periods(kSmoothing));
  }
  drift_ += (error - drift_) * follow_;
  // Corrected by the smoothed drift, not to this block's target: a callback's
  // own lateness is not the clock's.
  if (std::fabs(drift_) <= periods(kQuietDrift)) return {};
  const double shifted = position - drift_;
  // Covers the block both where it stands and where the full correction would put it, so no tone
  // in between is skipped or repeated.
  const bool silent = quiet(std::min(position, shifted), std::max(position, shifted) + block);
  if (!silent && std::fabs(drift_) <= periods(kToneDrift)) return {};
  const double ratio = silent                          ? kQuietRatio
                       : drift_ > periods(kEarlyDrift) ? kEarlyRatio
                       : drift_ < -periods(kLateDrift) ? kLateRatio
                                                       : kToneRatio;
  // In silence, 5 ms ahead with a 21 ms block moves back 2.1 ms at most; the rest waits for later
  // blocks.
  const double shift = std::clamp(-drift_, -ratio * block, ratio * block);
  // The next position already contains this shift, so the smoothed drift takes it in at once
  // rather than correcting it twice.
  drift_ += shift;
  return {std::nullopt, shift};
}

}  // namespace tumblex::host
