// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/realtime/watch_clock.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace tumblex::host {
namespace {

// Ties a replay's virtual time to real time by an anchor, a pair of times that stand for each
// other, and the current speed. Commands set the pause, step, speed or seek target; the host calls
// moving before time moves, waits for real_due, then calls reached. New anchors and commands raise
// the revision, which tells the host to look at the anchor again.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Tenths are cut off, not rounded: 754 tenths read 1:15.4, from 754 / 600, 75 % 60 and 754 % 10.
std::string minutes(device::Time periods) {
  const auto tenths = static_cast<long long>(static_cast<double>(periods) * 10.0 /
                                             static_cast<double>(device::kPeriodsPerSecond));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

}  // namespace

WatchClock::WatchClock(device::Time start, device::Time length, double real_start)
    : start_(start),
      length_(length),
      position_(start),
      virtual_anchor_(start),
      real_anchor_(real_start) {}

void WatchClock::anchor(device::Time v, double r) {
  virtual_anchor_ = v;
  real_anchor_ = r;
  ++revision_;
}

device::Time WatchClock::virtual_at(double r) const {
  const double v = static_cast<double>(virtual_anchor_) +
                   (r - real_anchor_) * speed() * static_cast<double>(device::kPeriodsPerSecond);
  return std::max(position_, static_cast<device::Time>(std::max(v, 0.0)));
}

void WatchClock::seek(device::Time target) {
  target_ = std::clamp(target, start_, start_ + length_);
  // A step left on would make times past the target due at once too.
  step_ = false;
}

void WatchClock::command(WatchCommand command, double real_now) {
  const auto seek_span =
      static_cast<device::Time>(kSeekSeconds * static_cast<double>(device::kPeriodsPerSecond));
  // Seeks count from where the last one was going, so that presses add up.
  const device::Time from = target_ ? *target_ : position_;
  switch (command) {
    case WatchCommand::pause_resume:
      // Anchoring anew drops the real time spent paused, so nothing is caught up in a burst.
      if (paused_) anchor(position_, real_now);
      paused_ = !paused_;
      step_ = false;
      break;
    case WatchCommand::step:
      // While playing, this only pauses; a step needs a pause to start from.
      if (!seeking()) step_ = paused_;
      paused_ = true;
      break;
    case WatchCommand::faster:
    case WatchCommand::slower: {
      // The new speed takes over from where the old one stands now.
      if (!paused_ && !seeking()) anchor(virtual_at(real_now), real_now);
      const int last = static_cast<int>(kSpeeds.size()) - 1;
      speed_ = std::clamp(speed_ + (command == WatchCommand::faster ? 1 : -1), 0, last);
      break;
    }
    case WatchCommand::back:
      seek(from > start_ + seek_span ? from - seek_span : start_);
      break;
    case WatchCommand::forward:
      seek(from + seek_span);
      break;
    case WatchCommand::to_start:
      seek(start_);
      break;
    case WatchCommand::to_end:
      // A tick before the end, held: the replay's end would end the watching.
      seek(start_ + length_ - std::min(length_, device::start_of_tick(1)));
      // The seek still runs, and the pause takes hold once it lands.
      paused_ = true;
      break;
  }
  ++revision_;
}

double WatchClock::real_due(device::Time t) const {
  // Tested before the pause, so that a paused replay can still seek or step.
  if ((target_ && t <= *target_) || step_) return -kInfinity;
  if (paused_ || target_) return kInfinity;
  // Signed: a speed changed while the machine is late anchors ahead of it.
  const double ahead = static_cast<double>(t) - static_cast<double>(virtual_anchor_);
  // At 2x, a time 4 virtual seconds past the anchor is due 2 real seconds after it.
  return real_anchor_ + ahead / (speed() * static_cast<double>(device::kPeriodsPerSecond));
}

bool WatchClock::moving(device::Time from, device::Time to, double real_now) {
  // A target behind the position stays set, for the restarted run to reach.
  if (!target_ || to <= *target_ || restart_due()) return false;
  target_.reset();
  position_ = from;
  anchor(from, real_now);
  return true;
}

void WatchClock::reached(device::Time t, double real_now) {
  position_ = std::max(position_, t);
  // In a step or seek real_due can be minus infinity, which the lag test would take for a stall.
  if (paused_ || step_ || target_) return;
  if (real_now - real_due(t) > kMaxLag) anchor(t, real_now);
}

void WatchClock::shift(double seconds) {
  anchor(virtual_anchor_, real_anchor_ + seconds);
}

void WatchClock::frame_ended(int frame) {
  frame_ = frame;
  // The pause stays on, so the replay stands still again after one frame.
  step_ = false;
}

void WatchClock::restarted() {
  // Target, speed and pause are kept: a seek back goes on in the new run, and restart_due turns
  // false.
  position_ = start_;
  frame_ = 0;
}

std::string WatchClock::readout() const {
  char speed[16];
  if (speed_ < kNormal)
    std::snprintf(speed, sizeof speed, "1/%gx", 1 / this->speed());
  else
    std::snprintf(speed, sizeof speed, "%gx", this->speed());
  std::string text = minutes(position_ - start_) + " / " + minutes(length_) + "  " + speed;
  if (seeking())
    text += "  seeking";
  else if (paused_)
    text += "  paused";
  if (frame_ > 0) text += "  frame " + std::to_string(frame_);
  return text;
}

// An explicit end wins even over later presses; with neither end nor events the length is zero.
device::Time replay_length(const KeyScript& script) {
  std::uint64_t ticks = script.end ? *script.end : 0;
  if (!script.end && !script.events.empty()) ticks = script.events.back().tick;
  return device::start_of_tick(script.start + ticks) - device::start_of_tick(script.start);
}

device::Time replay_length(const KeyScript& script, device::Time halt) {
  const device::Time start = device::start_of_tick(script.start);
  return std::min(replay_length(script), halt > start ? halt - start : 0);
}

}  // namespace tumblex::host
