// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>

namespace tumblex::host {

// A PC keyboard's repeat of a held key: the key pressed last repeats after half
// a second, then 10.9 times a second, until it is released or another key goes
// down. The hosts ignore their platform's own repeat events and follow this.
// Times are real seconds.
class Typematic {
 public:
  static constexpr double kDelay = 0.5;
  static constexpr double kPeriod = 1.0 / 10.9;

  // A key (by its HID usage id) went down at `now`: it is the one that repeats.
  void key_down(int usage, double now) {
    usage_ = usage;
    next_ = now + kDelay;
  }
  void key_up(int usage) {
    if (usage == usage_) usage_ = 0;
  }
  void release_all() { usage_ = 0; }
  // The usage id of the repeating key, 0 for none.
  int repeating() const { return usage_; }
  std::optional<double> next_due() const {
    if (usage_ == 0) return std::nullopt;
    return next_;
  }
  // The time of the repeat due by `now`, if one is; call again for the next.
  // A caller held up for longer than a period gets one repeat, not a burst.
  std::optional<double> due(double now) {
    if (usage_ == 0 || now < next_) return std::nullopt;
    const double at = next_;
    next_ += kPeriod;
    if (next_ <= now) next_ = now + kPeriod;
    return at;
  }

 private:
  int usage_ = 0;
  double next_ = 0;
};

}  // namespace tumblex::host
