// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>

#include "device/key.hpp"
#include "device/machine.hpp"
#include "host/common/realtime/real_time_pacer.hpp"

namespace tumblex::host {

// Where a real-time host's keys come from: a key script (a replay) or the
// player (live). Either way the keys reach the machine under the time model.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // Time moved from `from` to `to`: press every key due by then, in order.
  // Returns whether it pressed any. May end the run (Halt).
  virtual bool time_moves(device::Machine& machine, device::Time from, device::Time to) = 0;
  // A wait for a key began at `now`: press the key that ends it and return the
  // time of that press (never before now) when there is one at hand; nothing
  // when the wait lasts until the player presses a key. May end the run (Halt).
  virtual std::optional<device::Time> press_for_wait(device::Machine& machine,
                                                     device::Time now) = 0;
  // The player pressed a key while time ran (a replay ignores it).
  virtual void player_pressed(const device::KeyPress& press) = 0;
  // The player's press, made at real time real_now, ends a wait that
  // press_for_wait left open at `now`: press it and return when the wait ends.
  virtual device::Time player_ends_wait(device::Machine& machine, const RealTimePacer& pacer,
                                        device::Time now, double real_now,
                                        const device::KeyPress& press) = 0;
};

}  // namespace tumblex::host
