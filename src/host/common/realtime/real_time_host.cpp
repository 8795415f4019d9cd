// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/realtime/real_time_host.hpp"

#include <algorithm>
#include <limits>

namespace tumblex::host {

void RealTimeHost::key_pressed(const device::KeyPress& press, double real_now) {
  if (host_paused_) return;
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

void RealTimeHost::set_host_paused(bool paused) {
  if (paused == host_paused_) return;
  const double now = platform_.real_now();
  host_paused_ = paused;
  if (paused) {
    paused_at_ = now;
    return;
  }
  // The time stood still for `span`: everything tied to real time moves on by it.
  const double span = std::max(0.0, now - paused_at_);
  if (watch_ != nullptr) {
    watch_->shift(span);
    follow_watch();
  } else {
    pacer_.shift(span);
    platform_.paced(pacer_);
  }
}

void RealTimeHost::handle_events_until(std::optional<device::Time> to) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  for (;;) {
    platform_.handle_events();
    if (wait_ended()) return;
    if (host_paused_) {
      platform_.nap(kNever);
      continue;
    }
    // Due again each time: a pause meanwhile moved it.
    const double deadline = to ? pacer_.real_due(*to) : kNever;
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
    if (host_paused_) {
      platform_.nap(std::numeric_limits<double>::infinity());
      continue;
    }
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
    handle_events_until(to);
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
      handle_events_until(std::nullopt);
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
    handle_events_until(*at);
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
