#include "host/common/realtime/real_time_host.hpp"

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

void RealTimeHost::follow_watch() {
  if (watch_->anchor_revision() == watch_revision_) return;
  watch_revision_ = watch_->anchor_revision();
  pacer_.rebase(watch_->virtual_anchor(), watch_->real_anchor());
  platform_.paced(pacer_);
}

void RealTimeHost::watched_move(const device::Machine& machine, device::Time from,
                                device::Time to) {
  watch_->moving(from, to, platform_.real_now());
  if (!watch_->seeking()) show(machine);
  for (;;) {
    platform_.handle_events();
    if (watch_->restart_due()) throw WatchRestart{};
    watch_->moving(from, to, platform_.real_now());
    follow_watch();
    const double due = watch_->real_due(to);
    if (platform_.real_now() >= due) return;
    platform_.nap(due);
  }
}

void RealTimeHost::reached(device::Time t) {
  if (watch_ != nullptr) {
    watch_->reached(t, platform_.real_now());
    follow_watch();
    return;
  }
  pacer_.reached(t, platform_.real_now());
  platform_.paced(pacer_);
}

void RealTimeHost::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  machine_ = &machine;
  end_held_over();
  if (watch_ != nullptr) {
    watched_move(machine, from, to);
  } else {
    show(machine);
    pause_until(pacer_.real_due(to));
  }
  reached(to);
  if (keys_.time_moves(machine, from, to)) platform_.keys_delivered();
}

device::Time RealTimeHost::wait_for_press(device::Machine& machine, device::Time now) {
  machine_ = &machine;
  end_held_over();
  if (watch_ == nullptr) show(machine);
  std::optional<device::Time> at = keys_.press_for_wait(machine, now);
  if (watch_ != nullptr) {
    // A replay's waits end with its own presses, paced as time moving.
    if (!at) at = now;
    try {
      watched_move(machine, now, *at);
    } catch (...) {
      held_over_ = std::current_exception();
    }
    reached(*at);
    return *at;
  }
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
  if (watch_ == nullptr || !watch_->seeking()) show(machine);
}

void RealTimeHost::frame_ends(device::Machine& machine, int frame) {
  if (watch_ != nullptr) watch_->frame_ended(frame);
  platform_.frame_ends(machine, frame);
}

void RealTimeHost::sound(const device::SoundPart& part) {
  if (watch_ != nullptr && watch_->muted()) return;
  platform_.sound(part);
}

}  // namespace tumblex::host
