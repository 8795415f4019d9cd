// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <cstddef>

namespace tumblex::host {

// The real time of each pull of the audio device, steadied. The pulls come with
// jitter (and a burst at the start), but the samples they take follow the
// device's clock: a pull's time less the sound already pulled is when the stream
// began, and the earliest such time stands for every pull. It creeps later
// slowly, to follow a device clock a little slower than the browser's, and starts
// over when the pulls stopped for a while (a suspended page).
class AudioClock {
 public:
  static constexpr double kCreep = 0.002;  // seconds per second of sound
  static constexpr double kGap = 0.25;     // seconds

  // A pull of `count` samples at `rate` per second, at real time `now`; returns
  // the steadied time of the pull (never after now).
  double pulled(std::size_t count, double now, double rate) {
    const double before = static_cast<double>(pulled_) / rate;
    const double began = now - before;
    if (!started_ || began - began_ > kGap) {
      began_ = began;
      started_ = true;
    } else {
      began_ = std::min(began_ + kCreep * static_cast<double>(count) / rate, began);
    }
    pulled_ += count;
    return began_ + before;
  }

 private:
  bool started_ = false;
  double began_ = 0.0;
  unsigned long long pulled_ = 0;
};

}  // namespace tumblex::host
