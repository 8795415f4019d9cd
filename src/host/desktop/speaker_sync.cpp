#include "host/desktop/speaker_sync.hpp"

#include <algorithm>
#include <cmath>

#include "device/virtual_time.hpp"

namespace tumblex::host {
namespace {

constexpr double periods(double seconds) {
  return seconds * device::kPeriodsPerSecond;
}

device::Time origin_at(double position) {
  return static_cast<device::Time>(std::llround(std::max(0.0, position)));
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
  const double ring = periods(kRing);
  while (count_ > 0 && tones_[head_].end + ring < from) {
    head_ = (head_ + 1) % kSpans;
    --count_;
  }
  for (std::size_t i = 0; i < count_; ++i) {
    const Span& s = tones_[(head_ + i) % kSpans];
    if (s.start - ring > to) break;
    if (s.end + ring >= from) return false;
  }
  return true;
}

std::optional<device::Time> SpeakerSync::check(double position, double target, double block) {
  const double error = position - target;
  if (!started_ || std::fabs(error) > periods(kJump)) {
    started_ = true;
    drift_ = 0;
    return origin_at(target);
  }
  drift_ += (error - drift_) * kSmoothing;
  const bool must = drift_ > periods(kEarlyDrift) || drift_ < -periods(kLateDrift);
  if (!must && (std::fabs(drift_) <= periods(kQuietDrift) ||
                !quiet(std::min(position, target), std::max(position, target) + block)))
    return std::nullopt;
  // Corrected by the smoothed drift, not to this block's target: a callback's
  // own lateness is not the clock's.
  const double origin = position - drift_;
  drift_ = 0;
  return origin_at(origin);
}

}  // namespace tumblex::host
