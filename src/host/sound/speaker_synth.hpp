// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "device/host.hpp"

namespace tumblex::host {

// The PC speaker, rendered at 48 kHz from the timeline of sound parts: a square
// wave at 1193180 / divisor Hz (divisor the whole part of 1193180 / hz), built
// from band-limited steps at the wave's exact edges, then shaped like a small
// speaker (high-pass near 120 Hz, low-pass near 4.5 kHz). Silent between parts.
// As the timer does when only its count is rewritten, a tone that follows another
// with no silence between keeps the wave running, its divisor taking over at the
// next edge; a tone after silence starts high. Knows nothing of any audio device;
// the same input gives the same samples.
class SpeakerSynth {
 public:
  static constexpr int kSampleRate = 48000;

  // volume: 0 (silent) .. 1 (full scale).
  explicit SpeakerSynth(double volume = 0.5);

  void set_volume(double volume);
  // Parts arrive in the order of their start times and do not overlap.
  // Not thread-safe: the owner hands parts over from the game thread.
  void add(const device::SoundPart& part);
  // Renders the next `count` samples. Sample k of the stream lies at virtual time
  // origin + k * 1193182 / 48000 periods, origin being set by start_at.
  void render(std::int16_t* out, std::size_t count);
  // Starts afresh, the next sample to render at virtual time `origin` (timer
  // periods): filters at rest, the queued parts starting over.
  void start_at(device::Time origin);
  // Moves the virtual time of the next sample by `periods` (dropping or repeating
  // that much of the timeline) without touching the filters or the steps in
  // flight: in silence it cannot be heard, within a tone only its next edges move.
  void shift(double periods);
  // The virtual time of the next sample to render.
  double position() const;

 private:
  // A band-limited step spans this many samples on each side of its edge; an
  // edge is applied this many samples before it sounds, so a part added later
  // than that loses the start of its first step.
  static constexpr int kHalfSpan = 24;
  static constexpr int kSpan = 2 * kHalfSpan;
  static constexpr int kRing = 64;  // a power of two, at least kSpan
  // Pending parts; a tune queues at most 256 at once. A part that finds the
  // queue full is dropped.
  static constexpr std::size_t kQueueCapacity = 1024;

  // Times are kept exactly, in units of 1 / 1193180 timer period: a half wave
  // of divisor d lasts d x 596591 of them.
  struct Pending {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t half_wave = 0;
  };
  // A change of the speaker's drive level at time `at`, which falls on sample
  // index + fraction / kFractionDenominator.
  struct Edge {
    std::int64_t at = 0;
    std::int64_t index = 0;
    std::int64_t fraction = 0;
    int level = 0;
    bool ends_part = false;
  };

  std::int64_t units_at_sample(std::int64_t sample) const;
  void place(Edge& e) const;
  // Finds the next edge of the queued parts (has_next_ tells whether there is one).
  void find_next();
  void consume_next();
  void apply(const Edge& e);
  // Silent, and staying so until the next step: no level, no steps in flight,
  // the filters at rest.
  bool at_rest() const;
  double shape(double drive);

  double gain_ = 0.0;
  std::array<Pending, kQueueCapacity> queue_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  device::Time queued_end_ = 0;  // the end of the last part added

  // The walk through the head part: whether its wave runs yet, the level the
  // wave has after the edges walked, the time of its next edge; and whether the
  // head part goes on from the one before it without a stop of the wave.
  bool running_ = false;
  bool high_ = false;
  std::int64_t wave_next_ = 0;
  bool follows_on_ = false;
  bool has_next_ = false;
  Edge next_;

  std::int64_t origin_ = 0;               // units: the time of sample 0
  std::int64_t sample_ = 0;               // the index of the next sample to render
  double level_ = 0.0;                    // the drive level once every applied step has settled
  std::array<double, kRing> residual_{};  // what the steps in flight add to level_
  std::int64_t settled_from_ = 0;         // the sample from which residual_ is all zero

  // The speaker's filters: a 1-pole high-pass, then a biquad low-pass.
  double high_pass_a_ = 0.0;
  double high_pass_in_ = 0.0;
  double high_pass_out_ = 0.0;
  double low_b0_ = 0.0, low_b1_ = 0.0, low_b2_ = 0.0, low_a1_ = 0.0, low_a2_ = 0.0;
  double low_z1_ = 0.0, low_z2_ = 0.0;
};

}  // namespace tumblex::host
