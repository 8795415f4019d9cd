#include "host/common/real_time_host.hpp"

#include <limits>

namespace tumblex::host {

void RealTimeHost::key_pressed(const device::KeyPress& press, double real_now) {
  if (waiting_ && !wait_press_) {
    wait_press_ = TimedPress{press, real_now};
  } else {
    keys_.player_pressed(press);
  }
}

void RealTimeHost::show(const device::Machine& machine) {
  const std::uint64_t revision = machine.display().revision();
  const bool changed = revision != shown_revision_;
  if (!changed && !platform_.needs_present()) return;
  platform_.present(machine, changed);
  shown_revision_ = revision;
}

void RealTimeHost::pause_until(double deadline) {
  for (;;) {
    platform_.handle_events();
    if (wait_ended()) return;
    if (platform_.real_now() >= deadline) return;
    platform_.nap(deadline);
  }
}

void RealTimeHost::reached(device::Time t) {
  pacer_.reached(t, platform_.real_now());
  platform_.paced(pacer_);
}

void RealTimeHost::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  machine_ = &machine;
  end_held_over();
  show(machine);
  pause_until(pacer_.real_due(to));
  reached(to);
  if (keys_.time_moves(machine, from, to)) platform_.keys_delivered();
}

device::Time RealTimeHost::wait_for_press(device::Machine& machine, device::Time now) {
  machine_ = &machine;
  end_held_over();
  show(machine);
  std::optional<device::Time> at = keys_.press_for_wait(machine, now);
  if (!at) {
    waiting_ = true;
    wait_press_.reset();
    try {
      pause_until(std::numeric_limits<double>::infinity());
    } catch (...) {
      waiting_ = false;
      throw;
    }
    waiting_ = false;
    at = keys_.player_ends_wait(machine, pacer_, now, wait_press_->real_time, wait_press_->press);
    wait_press_.reset();
  }
  // A wait can end at a time real time has not reached yet (a replay's press, or
  // one the time model moves to the next tick): real time catches up first. The
  // press has been made: a stop asked for meanwhile ends the run at the next
  // call, where the press is behind it, as a replay of the recording meets it.
  try {
    pause_until(pacer_.real_due(*at));
  } catch (...) {
    held_over_ = std::current_exception();
  }
  reached(*at);
  return *at;
}

void RealTimeHost::end_held_over() {
  if (!held_over_) return;
  std::exception_ptr thrown = held_over_;
  held_over_ = nullptr;
  std::rethrow_exception(thrown);
}

void RealTimeHost::wait_begins(device::Machine& machine, std::string_view what) {
  machine_ = &machine;
  platform_.wait_begins(machine, what);
  show(machine);
}

void RealTimeHost::frame_ends(device::Machine& machine, int frame) {
  platform_.frame_ends(machine, frame);
}

void RealTimeHost::sound(const device::SoundPart& part) {
  platform_.sound(part);
}

}  // namespace tumblex::host
