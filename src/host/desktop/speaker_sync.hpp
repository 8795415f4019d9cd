// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <optional>

#include "device/host.hpp"

namespace tumblex::host {

// Keeps the speaker's render position a fixed latency behind the virtual
// timeline as real time runs (the audio device's clock and the real clock drift
// apart; the game stalls; the timeline re-anchors), without a cut: the speaker is
// only ever shifted along the timeline, its filters and steps left as they are.
// In a quiet stretch a drift is corrected by dropping or repeating samples of
// silence, at most a tenth of each block, so a tune's rests keep most of their
// length; within a sound only by a tiny ratio of the time rendered, which moves
// the next edges of the wave and nothing else. Positions are in timer periods.
class SpeakerSync {
 public:
  static constexpr double kLatency = 0.040;      // s behind the timeline
  static constexpr double kQuietDrift = 0.0015;  // s: corrected in a quiet stretch
  static constexpr double kQuietRatio = 0.1;     // of each quiet block, at most
  static constexpr double kToneDrift = 0.003;    // s: corrected within a sound
  // Within a sound the speaker runs this much faster or slower while it corrects.
  static constexpr double kToneRatio = 0.005;
  // s ahead: nearing the game's present, within a sound it corrects faster.
  static constexpr double kEarlyDrift = 0.006;
  static constexpr double kEarlyRatio = 0.02;
  // s behind: a device far slower than its rate (a busy machine), corrected faster.
  static constexpr double kLateDrift = 0.040;
  static constexpr double kLateRatio = 0.008;
  static constexpr double kJump = 0.250;  // s: the timeline jumped; follow at once
  // A tone's last band-limited step settles this long after its end, s.
  static constexpr double kSettle = 0.001;
  // s: the smoothed drift follows the blocks' drifts over about this long
  // (callbacks jitter), however long a block is.
  static constexpr double kSmoothing = 0.0475;

  // What to do before rendering a block: start the speaker at `start` (the first
  // block), or shift it along the timeline by `shift` periods.
  struct Step {
    std::optional<device::Time> start;
    double shift = 0;
  };

  // The render position the timeline asks for when it stands at `timeline`.
  static double target(double timeline);

  // A part the speaker was handed (only tones matter).
  void part(const device::SoundPart& part);
  // Before rendering a block of `block` periods from `position`, the timeline
  // asking for `target`.
  Step check(double position, double target, double block);

 private:
  struct Span {
    double start = 0;
    double end = 0;
  };
  bool quiet(double from, double to);

  static constexpr std::size_t kSpans = 1024;
  std::array<Span, kSpans> tones_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool started_ = false;
  double drift_ = 0;  // smoothed position - target, periods
  // The share of a block's drift the smoothing takes in, for blocks of `block_`
  // periods (the device's blocks keep one length: worked out once, as the
  // audio thread meets its maths library cold at every block).
  double block_ = -1;
  double follow_ = 0;
};

}  // namespace tumblex::host
