#pragma once
#include <optional>

#include "device/key.hpp"

namespace tumblex::web {

// A PC keyboard's repeat of a held key: the last key pressed repeats after half
// a second, about ten times a second, until it is released or another key goes
// down. Modifiers do not repeat. Times are real seconds.
class Typematic {
 public:
  static constexpr double kDelay = 0.5;
  static constexpr double kInterval = 0.1;
  // Repeats missed by more than this (a hidden tab) are dropped, not caught up.
  static constexpr double kMaxLate = 0.25;

  struct Repeat {
    device::KeyPress press;
    double time;
  };

  void key_down(int usage, const device::KeyPress& press, double time);
  void key_up(int usage);
  void release_all() { usage_ = 0; }
  // The next repeat due by `now`, with the time it was due; call until empty.
  std::optional<Repeat> due(double now);
  // When the next repeat falls due, if a key is held.
  std::optional<double> next_due() const;

 private:
  int usage_ = 0;  // 0: nothing repeats
  device::KeyPress press_;
  double next_ = 0;
};

}  // namespace tumblex::web
