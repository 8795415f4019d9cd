#include "host/headless/headless_host.hpp"

#include <algorithm>

#include "device/halt.hpp"
#include "device/machine.hpp"

namespace tumblex::host {

using device::Time;

Time HeadlessHost::due(const ScriptEvent& e) const {
  return device::start_of_tick(script_.start + e.tick);
}

bool HeadlessHost::past_end(Time t) const {
  return script_.end && device::tick_of(t) - script_.start > *script_.end;
}

void HeadlessHost::stop(device::Machine& machine, const char* reason) {
  auto& trace = machine.trace();
  if (trace.on()) trace.begin("stop").field("reason", reason).field("tick", machine.tick()).end();
  throw device::Halt{0, nullptr};
}

void HeadlessHost::time_moves(device::Machine& machine, Time /*from*/, Time to) {
  if (past_end(to)) stop(machine, "end");
  while (next_ < script_.events.size() && due(script_.events[next_]) <= to)
    machine.press(script_.events[next_++].press);
}

Time HeadlessHost::wait_for_press(device::Machine& machine, Time now) {
  if (next_ == script_.events.size()) stop(machine, "keys");
  const ScriptEvent& e = script_.events[next_];
  const Time at = std::max(now, due(e));
  if (past_end(at)) stop(machine, "end");
  ++next_;
  machine.press(e.press);
  return at;
}

void HeadlessHost::wait_begins(device::Machine& machine, std::string_view what) {
  if (shots_ != nullptr) shots_->wait_begins(machine.display(), what);
}

void HeadlessHost::frame_ends(device::Machine& machine, int frame) {
  if (shots_ != nullptr) shots_->frame_ends(machine.display(), frame);
}

void HeadlessHost::sound(const device::SoundPart& part) {
  if (sound_ != nullptr) sound_->add(part);
}

}  // namespace tumblex::host
