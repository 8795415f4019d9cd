#pragma once
#include <array>
#include <cstddef>
#include <optional>

#include "device/host.hpp"

namespace tumblex::host {

// Keeps the speaker's render position a fixed latency behind the virtual
// timeline as real time runs (the audio device's clock and the real clock drift
// apart; the game stalls; the timeline re-anchors). A jump of the position is
// heard within a tone, not in silence: so a small drift is corrected in a quiet
// stretch, before the next tone starts; within a long sound only a drift that
// would make the speaker late by too much, or render parts before the game has
// made them, is corrected at once. Positions are in timer periods.
class SpeakerSync {
 public:
  static constexpr double kLatency = 0.015;      // s behind the timeline
  static constexpr double kQuietDrift = 0.0015;  // s: corrected in a quiet stretch
  static constexpr double kLateDrift = 0.012;    // s behind: corrected even within a tone
  // s ahead: corrected even within a tone, as the speaker nears the game's present.
  static constexpr double kEarlyDrift = 0.006;
  static constexpr double kJump = 0.100;  // s: the timeline jumped; follow at once
  // A tone rings on through the speaker's filters for this long, s.
  static constexpr double kRing = 0.010;
  // Each block's drift weighs this much in the smoothed drift (callbacks jitter).
  static constexpr double kSmoothing = 0.1;

  // The render position the timeline asks for when it stands at `timeline`.
  static double target(double timeline);

  // A part the speaker was handed (only tones matter).
  void part(const device::SoundPart& part);
  // Before rendering a block of `block` periods from `position`, the timeline
  // asking for `target`: the origin to start the speaker at, when it should jump.
  std::optional<device::Time> check(double position, double target, double block);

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
};

}  // namespace tumblex::host
