/*
 * Keeps one deadline, for the last key pressed; a call of due() hands out at most one repeat and
 * moves the deadline on.
 */
#include "host/web/typematic.hpp"

namespace tumblex::web {

void Typematic::key_down(int usage, const device::KeyPress& press, double time) {
  usage_ = press.kind == device::KeyPress::Kind::modifier ? 0 : usage;
  press_ = press;
  next_ = time + kDelay;
}

void Typematic::key_up(int usage) {
  if (usage == usage_) usage_ = 0;
}

std::optional<Typematic::Repeat> Typematic::due(double now) {
  if (usage_ == 0 || next_ > now) return std::nullopt;
  // With next_ at 1.0 and now at 1.5, one repeat comes out, timed 1.5, and the next falls due at
  // 1.6.
  if (now - next_ > kMaxLate) next_ = now;
  const Repeat repeat{press_, next_};
  next_ += kInterval;
  return repeat;
}

std::optional<double> Typematic::next_due() const {
  if (usage_ == 0) return std::nullopt;
  return next_;
}

}  // namespace tumblex::web
