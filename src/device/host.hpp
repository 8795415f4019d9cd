// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string_view>

#include "device/virtual_time.hpp"

namespace tumblex::device {

class Machine;

// A sound the speaker makes: a square wave of hz (0: silence) over [start, start + length).
struct SoundPart {
  Time start = 0;
  Time length = 0;
  int hz = 0;  // the requested whole frequency; the speaker divides its timer by 1193180 / hz
};

// The platform that drives the machine: it paces virtual time and presses keys.
// Every host follows the same time model, so a session replays exactly.
class Host {
 public:
  virtual ~Host() = default;

  // Virtual time moves from `from` to `to` (> from). Before returning, press every
  // key whose press is due at or before `to` (Machine::press), in order. A host may
  // end the run here by throwing Halt.
  virtual void time_moves(Machine& machine, Time from, Time to) = 0;
  // A wait for a key began at `now`. Press exactly one key (which may be a modifier)
  // and return the time of that press, never before `now`. May throw Halt.
  virtual Time wait_for_press(Machine& machine, Time now) = 0;

  // Notices, for pictures, sound and presentation.
  virtual void wait_begins(Machine& /*machine*/, std::string_view /*what*/) {}
  virtual void frame_ends(Machine& /*machine*/, int /*frame*/) {}
  virtual void sound(const SoundPart& /*part*/) {}
};

}  // namespace tumblex::device
