/*
 * Keeps key presses in a ring until virtual time enters a new tick or a wait takes one, then gives
 * them to the machine in arrival order. Each delivery is also added to the recorder, when there is
 * one, with its tick counted from the machine's start.
 */
#include "host/common/live_keys.hpp"

namespace tumblex::host {

void LiveKeys::pressed(const device::KeyPress& press) {
  // A player cannot press 64 keys within one tick; beyond that, presses are lost
  // as a full keyboard buffer would lose them.
  if (held_count_ == kHeldCapacity) return;
  held_[(held_head_ + held_count_) % kHeldCapacity] = press;
  ++held_count_;
}

void LiveKeys::deliver(device::Machine& machine, device::Time at, const device::KeyPress& press) {
  machine.press(press);
  if (recorder_ != nullptr)
    recorder_->add(device::tick_of(at) - machine.start_tick(), press);
}

void LiveKeys::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  // A move within one tick leaves the keys held; the first move into another delivers them all at
  // `to`, so they share one recorded tick.
  if (device::tick_of(to) == device::tick_of(from)) return;
  while (held_count_ > 0) {
    deliver(machine, to, held_[held_head_]);
    held_head_ = (held_head_ + 1) % kHeldCapacity;
    --held_count_;
  }
}

bool LiveKeys::take_held_for_wait(device::Machine& machine, device::Time now) {
  if (held_count_ == 0) return false;
  deliver(machine, now, held_[held_head_]);
  held_head_ = (held_head_ + 1) % kHeldCapacity;
  --held_count_;
  return true;
}

// Goes past the ring, so a key still held would be delivered after this one.
device::Time LiveKeys::wait_press(device::Machine& machine, const RealTimePacer& pacer,
                                  device::Time now, double real_now,
                                  const device::KeyPress& press) {
  const device::Time at = pacer.press_time(now, real_now);
  deliver(machine, at, press);
  return at;
}

}  // namespace tumblex::host
