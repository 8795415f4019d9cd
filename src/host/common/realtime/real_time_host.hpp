// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <exception>
#include <optional>
#include <string_view>

#include "device/host.hpp"
#include "device/machine.hpp"
#include "host/common/keys/key_source.hpp"
#include "host/common/realtime/real_time_pacer.hpp"
#include "host/common/realtime/watch_clock.hpp"

namespace tumblex::host {

// What a host that plays in real time (the desktop window, the browser page)
// supplies to the real-time host: its clock, its events, its way to sleep, its
// picture and its sound. Everything about time is the real-time host's.
class RealTimePlatform {
 public:
  virtual ~RealTimePlatform() = default;

  // Monotonic real time, seconds.
  virtual double real_now() = 0;
  // Handles the events that have come and the key repeats that are due: the
  // player's presses go to RealTimeHost::key_pressed. May end the run (Halt).
  virtual void handle_events() = 0;
  // Sleeps until real time `until` at the latest (it may be infinite); an
  // event may wake it sooner.
  virtual void nap(double until) = 0;
  // Shows the machine's picture; `changed`: it is not the picture shown last.
  virtual void present(const device::Machine& machine, bool changed) = 0;
  // Whether the picture must be presented again although it has not changed.
  virtual bool needs_present() const { return false; }

  // Notices.
  virtual void sound(const device::SoundPart& /*part*/) {}
  virtual void wait_begins(const device::Machine& /*machine*/, std::string_view /*what*/) {}
  virtual void frame_ends(const device::Machine& /*machine*/, int /*frame*/) {}
  // Virtual time is tied to real time anew (or for the first time, or again
  // after a host pause).
  virtual void paced(const RealTimePacer& /*pacer*/) {}
  // Keys reached the machine as time moved.
  virtual void keys_delivered() {}
};

// The machine's host for every platform that plays in real time. Virtual time
// never runs ahead of real time: each move of time sleeps until real time has
// caught up, handling the platform's events meanwhile, and a stall is forgotten
// rather than caught up in a burst (RealTimePacer). A wait for a key ends with
// the key source's press, or else with the player's next press, at the start of
// the real-time tick it was made in. The picture is presented whenever time
// moves or a wait begins and it has changed since it was last shown.
// A replay being watched is paced by its WatchClock instead: paused, stepped,
// faster or slower, sought (nothing presented and no sound while seeking).
// The platform may pause the host (set_host_paused): virtual time then stands
// still, nothing reaches the game, and on going on the pacing forgets the span.
class RealTimeHost final : public device::Host {
 public:
  RealTimeHost(RealTimePlatform& platform, KeySource& keys, device::Time start, double real_start,
               WatchClock* watch = nullptr)
      : platform_(platform), keys_(keys), pacer_(start, real_start), watch_(watch) {}

  // The player pressed a key at real time real_now: it ends the wait under way
  // when it is the first press since the wait began, else goes to the key source.
  void key_pressed(const device::KeyPress& press, double real_now);
  // Whether a player's press has ended the wait under way.
  bool wait_ended() const { return waiting_ && wait_press_.has_value(); }
  // Whether a press the player makes now is held for time's next move anyway
  // (time runs: no wait for a key under way, no host pause, a watched replay
  // neither paused nor seeking, whose commands then wait at most that long), so
  // that a sleep until that move need not wake for it.
  bool presses_wait_for_time() const {
    return !waiting_ && !host_paused_ &&
           (watch_ == nullptr || !(watch_->paused() || watch_->seeking()));
  }

  // The host's pause (the player's pause key, the window losing focus; not the
  // game's wall pause nor a watched replay's own): while it lasts virtual time
  // stands still wherever the program is, no frame runs, the player's presses
  // are dropped (key_pressed) and the host only handles the platform's events.
  // Going on, the pacing (and a watched replay's clock) moves by the real time
  // the pause lasted, so no burst of frames catches it up. May be called at any
  // time, inside a host call (from handle_events) or between two.
  void set_host_paused(bool paused);
  bool host_paused() const { return host_paused_; }

  const RealTimePacer& pacer() const { return pacer_; }
  // The machine of the host call under way, or of the last one.
  const device::Machine* machine() const { return machine_; }

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  device::Time wait_for_press(device::Machine& machine, device::Time now) override;
  void wait_begins(device::Machine& machine, std::string_view what) override;
  void frame_ends(device::Machine& machine, int frame) override;
  void sound(const device::SoundPart& part) override;

 private:
  struct TimedPress {
    device::KeyPress press;
    double real_time = 0;
  };

  void show(const device::Machine& machine);
  // Handles the platform's events until real time reaches the time virtual time
  // `to` is due (never, without one), or until a player's press ends the wait
  // under way; a host pause holds it however long it lasts.
  void handle_events_until(std::optional<device::Time> to);
  // Virtual time stands at t: re-anchor after a stall, and tell the platform.
  void reached(device::Time t);
  // Throws what the platform threw while a wait's end caught up, if anything.
  void end_held_over();
  // Time moves from `from` to `to` under the watch clock: a seek that it passes
  // lands, the picture is shown unless seeking, and real time catches up.
  void watched_move(const device::Machine& machine, device::Time from, device::Time to);
  // The pacer (and so the sound) follows the watch clock's tie to real time.
  void follow_watch();

  RealTimePlatform& platform_;
  KeySource& keys_;
  RealTimePacer pacer_;
  device::Machine* machine_ = nullptr;
  std::optional<std::uint64_t> shown_revision_;
  bool waiting_ = false;
  std::optional<TimedPress> wait_press_;
  std::exception_ptr held_over_;
  WatchClock* watch_ = nullptr;
  std::uint64_t watch_revision_ = 0;
  bool host_paused_ = false;
  double paused_at_ = 0;  // real time
};

}  // namespace tumblex::host
