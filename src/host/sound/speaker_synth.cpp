// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/speaker_synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tumblex::host {
namespace {

// Virtual time counts 1193182 periods a second and the timer's wave runs at
// 1193180 / divisor Hz, so a half wave lasts divisor x 1193182 / 2386360 periods:
// in units of 1 / 1193180 period, divisor x 596591 of them. A sample lasts
// 1193182 / 48000 periods: kUnitsPerSecond / 48000 units, kept as an exact fraction.
constexpr std::uint64_t kToneClock = 1193180;
constexpr std::int64_t kUnitsPerPeriod = 1193180;
constexpr std::int64_t kHalfWaveUnits = 596591;  // per unit of divisor
constexpr std::int64_t kUnitsPerSecond = device::kPeriodsPerSecond * kUnitsPerPeriod;
constexpr std::int64_t kFractionDenominator = kUnitsPerSecond;

constexpr double kHighPassHz = 120.0;
constexpr double kLowPassHz = 4500.0;
constexpr double kTiny = 1e-20;  // filter state below this is zero (no denormals in silence)

// The band-limited step: the running integral of a Kaiser-windowed sinc, sampled
// every 1/kPhases of a sample over its whole span, from 0 to exactly 1.
constexpr int kPhases = 256;
constexpr double kStepCutoff = 20000.0 / 48000.0;  // cycles per sample
constexpr double kKaiserBeta = 9.0;

template <int HalfSpan>
struct StepTable {
  static constexpr int kPoints = 2 * HalfSpan * kPhases + 1;
  std::array<double, kPoints> step{};

  StepTable() {
    const auto bessel_i0 = [](double x) {
      double sum = 1.0, term = 1.0;
      for (int k = 1; k < 60; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
      }
      return sum;
    };
    const double window_norm = bessel_i0(kKaiserBeta);
    const auto kernel = [&](double x) {
      const double u = x / HalfSpan;
      const double window = bessel_i0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - u * u)));
      const double a = 2.0 * kStepCutoff * x;
      const double sinc = a == 0.0 ? 1.0 : std::sin(std::numbers::pi * a) / (std::numbers::pi * a);
      return 2.0 * kStepCutoff * sinc * window / window_norm;
    };
    // Simpson's rule over four sub-steps of each grid step.
    const double dx = 1.0 / kPhases;
    step[0] = 0.0;
    for (int m = 0; m + 1 < kPoints; ++m) {
      const double x0 = -HalfSpan + m * dx;
      const double area = dx / 12.0 *
                          (kernel(x0) + 4.0 * kernel(x0 + dx / 4.0) + 2.0 * kernel(x0 + dx / 2.0) +
                           4.0 * kernel(x0 + 3.0 * dx / 4.0) + kernel(x0 + dx));
      step[m + 1] = step[m] + area;
    }
    const double total = step[kPoints - 1];
    for (double& s : step) s /= total;
    step[kPoints - 1] = 1.0;
  }
};

template <int HalfSpan>
const StepTable<HalfSpan>& step_table() {
  static const StepTable<HalfSpan> table;
  return table;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

double flush(double x) {
  return std::fabs(x) < kTiny ? 0.0 : x;
}

}  // namespace

SpeakerSynth::SpeakerSynth(double volume) {
  step_table<kHalfSpan>();
  set_volume(volume);
  high_pass_a_ = 1.0 / (1.0 + 2.0 * std::numbers::pi * kHighPassHz / kSampleRate);
  // A Butterworth low-pass biquad (bilinear transform).
  const double w0 = 2.0 * std::numbers::pi * kLowPassHz / kSampleRate;
  const double alpha = std::sin(w0) / (2.0 * std::numbers::sqrt2 / 2.0);
  const double a0 = 1.0 + alpha;
  low_b0_ = (1.0 - std::cos(w0)) / 2.0 / a0;
  low_b1_ = (1.0 - std::cos(w0)) / a0;
  low_b2_ = low_b0_;
  low_a1_ = -2.0 * std::cos(w0) / a0;
  low_a2_ = (1.0 - alpha) / a0;
  start_at(0);
}

void SpeakerSynth::set_volume(double volume) {
  gain_ = std::clamp(volume, 0.0, 1.0) * 32767.0;
}

void SpeakerSynth::add(const device::SoundPart& part) {
  device::Time start = part.start;
  device::Time end = part.start + part.length;
  if (start < queued_end_) {
    if (end <= queued_end_) return;
    start = queued_end_;
  }
  if (end == start) return;
  queued_end_ = end;
  if (part.hz <= 0) return;  // a rest: the speaker is off anyway
  const std::uint64_t divisor = kToneClock / static_cast<std::uint64_t>(part.hz);
  if (divisor == 0 || count_ == kQueueCapacity) return;
  queue_[(head_ + count_) % kQueueCapacity] =
      Pending{static_cast<std::int64_t>(start) * kUnitsPerPeriod,
              static_cast<std::int64_t>(end) * kUnitsPerPeriod,
              static_cast<std::int64_t>(divisor) * kHalfWaveUnits};
  ++count_;
  // The head part's end may now lead on into this one.
  if (!has_next_ || next_.ends_part) find_next();
}

void SpeakerSynth::start_at(device::Time origin) {
  origin_ = static_cast<std::int64_t>(origin) * kUnitsPerPeriod;
  sample_ = 0;
  settled_from_ = 0;
  level_ = 0.0;
  residual_.fill(0.0);
  high_pass_in_ = high_pass_out_ = 0.0;
  low_z1_ = low_z2_ = 0.0;
  // The head part starts over on the new timeline.
  running_ = false;
  high_ = false;
  follows_on_ = false;
  if (count_ > 0) {
    const Pending& last = queue_[(head_ + count_ - 1) % kQueueCapacity];
    queued_end_ = static_cast<device::Time>(last.end / kUnitsPerPeriod);
  } else {
    queued_end_ = 0;
  }
  find_next();
}

void SpeakerSynth::shift(double periods) {
  origin_ += static_cast<std::int64_t>(std::llround(periods * kUnitsPerPeriod));
  find_next();
}

double SpeakerSynth::position() const {
  return static_cast<double>(origin_) / kUnitsPerPeriod +
         static_cast<double>(sample_) * static_cast<double>(device::kPeriodsPerSecond) /
             kSampleRate;
}

std::int64_t SpeakerSynth::units_at_sample(std::int64_t sample) const {
  const std::int64_t whole = floor_div(sample, kSampleRate);
  const std::int64_t rest = sample - whole * kSampleRate;
  return origin_ + whole * kUnitsPerSecond + rest * kUnitsPerSecond / kSampleRate;
}

// The exact sample position of the edge's time.
void SpeakerSynth::place(Edge& e) const {
  const std::int64_t units = e.at - origin_;
  const std::int64_t seconds = floor_div(units, kUnitsPerSecond);
  const std::int64_t scaled = (units - seconds * kUnitsPerSecond) * kSampleRate;
  e.index = seconds * kSampleRate + scaled / kFractionDenominator;
  e.fraction = scaled % kFractionDenominator;
}

void SpeakerSynth::find_next() {
  // Edges earlier than this have wholly sounded: they are skipped in bulk.
  const std::int64_t settled = units_at_sample(sample_ - 2 * kSpan);
  for (;;) {
    has_next_ = count_ > 0;
    if (!has_next_) return;
    const Pending& p = queue_[head_];
    if (!running_) {
      if (follows_on_) {
        running_ = true;  // the wave runs on, its next edge still the last part's
        continue;
      }
      // The timer's output starts high; with the speaker off the drive is low.
      next_ = {p.start, 0, 0, 1, false};
      break;
    }
    if (wave_next_ < settled && wave_next_ < p.end) {
      // The last of the skipped edges is still applied: it sets the level.
      const std::int64_t skipped = (std::min(settled, p.end) - wave_next_) / p.half_wave - 1;
      if (skipped > 0) {
        wave_next_ += skipped * p.half_wave;
        if (skipped % 2 != 0) high_ = !high_;
      }
    }
    if (wave_next_ < p.end) {
      next_ = {wave_next_, 0, 0, high_ ? 0 : 1, false};
      break;
    }
    if (count_ > 1 && queue_[(head_ + 1) % kQueueCapacity].start == p.end) {
      // The next tone follows with no silence: no stop, the wave runs on.
      head_ = (head_ + 1) % kQueueCapacity;
      --count_;
      running_ = false;
      follows_on_ = true;
      continue;
    }
    next_ = {p.end, 0, 0, 0, true};
    break;
  }
  place(next_);
}

void SpeakerSynth::consume_next() {
  const Pending& p = queue_[head_];
  if (next_.ends_part) {
    head_ = (head_ + 1) % kQueueCapacity;
    --count_;
    running_ = false;
    follows_on_ = false;
  } else if (!running_) {
    running_ = true;
    high_ = true;
    follows_on_ = false;
    wave_next_ = p.start + p.half_wave;
  } else {
    high_ = !high_;
    wave_next_ += p.half_wave;
  }
  find_next();
}
void SpeakerSynth::apply(const Edge& e) {
  const double delta = e.level - level_;
  if (delta == 0.0) return;
  level_ = e.level;
  const auto& step = step_table<kHalfSpan>().step;
  const double phase =
      static_cast<double>(e.fraction) * kPhases / static_cast<double>(kFractionDenominator);
  const int phase_whole = std::min(static_cast<int>(phase), kPhases - 1);
  const double w = phase - phase_whole;
  const std::int64_t first = e.index - (kHalfSpan - 1);
  for (int j = 0; j < kSpan; ++j) {
    const std::int64_t k = first + j;
    if (k < sample_) continue;  // already rendered
    const int m = (j + 1) * kPhases - phase_whole - 1;
    const double s = step[m] * w + step[m + 1] * (1.0 - w);
    residual_[static_cast<std::size_t>(k) & (kRing - 1)] += delta * (s - 1.0);
    settled_from_ = std::max(settled_from_, k + 1);
  }
}

double SpeakerSynth::shape(double drive) {
  const double high = flush(high_pass_a_ * (high_pass_out_ + drive - high_pass_in_));
  high_pass_in_ = drive;
  high_pass_out_ = high;
  const double low = low_b0_ * high + low_z1_;
  low_z1_ = flush(low_b1_ * high - low_a1_ * low + low_z2_);
  low_z2_ = flush(low_b2_ * high - low_a2_ * low);
  return low;
}

bool SpeakerSynth::at_rest() const {
  return level_ == 0.0 && sample_ >= settled_from_ && high_pass_in_ == 0.0 &&
         high_pass_out_ == 0.0 && low_z1_ == 0.0 && low_z2_ == 0.0;
}

void SpeakerSynth::render(std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (at_rest()) {
      // Silence until the next step starts to sound: the same zeros, at once.
      std::size_t quiet = count - i;
      if (has_next_) {
        const std::int64_t until = next_.index - (kHalfSpan - 1) - sample_;
        quiet = std::min(quiet, static_cast<std::size_t>(std::max<std::int64_t>(0, until)));
      }
      std::fill_n(out + i, quiet, std::int16_t{0});
      sample_ += static_cast<std::int64_t>(quiet);
      i += quiet;
      if (i == count) break;
    }
    // Steps start sounding kHalfSpan - 1 samples before their edge.
    while (has_next_ && next_.index - (kHalfSpan - 1) <= sample_) {
      Edge e = next_;
      consume_next();
      // Edges at the same instant (one part's end, the next one's start) make one step.
      while (has_next_ && next_.at == e.at) {
        e.level = next_.level;
        consume_next();
      }
      apply(e);
    }
    double& residual = residual_[static_cast<std::size_t>(sample_) & (kRing - 1)];
    const double drive = level_ + residual;
    residual = 0.0;
    const double v = std::clamp(shape(drive) * gain_, -32768.0, 32767.0);
    out[i] = static_cast<std::int16_t>(std::lround(v));
    ++sample_;
  }
}

}  // namespace tumblex::host
