// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/keys/live_keys.hpp"

#include <algorithm>

#include "device/halt.hpp"

namespace tumblex::host {

void LiveKeys::player_pressed(const device::KeyPress& press) {
  // A player cannot press 64 keys within one tick; beyond that, presses are lost
  // as a full keyboard buffer would lose them.
  if (held_count_ == kHeldCapacity) return;
  held_[(held_head_ + held_count_) % kHeldCapacity] = press;
  ++held_count_;
}

void LiveKeys::deliver(device::Machine& machine, device::Time at, const device::KeyPress& press) {
  machine.press(press);
  // A session that is not being kept stops at once (the recorder says why).
  if (recorder_ != nullptr && !recorder_->add(device::tick_of(at) - machine.start_tick(), press))
    throw device::Halt{1, nullptr};
}

bool LiveKeys::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  moved_ = true;
  moved_to_ = to;
  if (device::tick_of(to) == device::tick_of(from) || held_count_ == 0) return false;
  while (held_count_ > 0) {
    deliver(machine, to, held_[held_head_]);
    held_head_ = (held_head_ + 1) % kHeldCapacity;
    --held_count_;
  }
  return true;
}

device::Time LiveKeys::end_wait(device::Machine& machine, device::Time now, device::Time made,
                                const device::KeyPress& press) {
  std::uint64_t tick = device::tick_of(made);
  // An event of a tick that a move has reached would have been delivered by it.
  if (moved_ && device::start_of_tick(tick) <= moved_to_) tick = device::tick_of(moved_to_) + 1;
  const device::Time at = std::max(now, device::start_of_tick(tick));
  deliver(machine, at, press);
  return at;
}

std::optional<device::Time> LiveKeys::press_for_wait(device::Machine& machine, device::Time now) {
  if (held_count_ == 0) return std::nullopt;
  const device::KeyPress press = held_[held_head_];
  held_head_ = (held_head_ + 1) % kHeldCapacity;
  --held_count_;
  return end_wait(machine, now, now, press);
}

device::Time LiveKeys::player_ends_wait(device::Machine& machine, const RealTimePacer& pacer,
                                        device::Time now, double real_now,
                                        const device::KeyPress& press) {
  return end_wait(machine, now, pacer.press_time(now, real_now), press);
}

}  // namespace tumblex::host
