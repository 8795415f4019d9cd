// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "device/virtual_time.hpp"
#include "host/common/realtime/real_time_pacer.hpp"
#include "host/common/recordings/key_script.hpp"

namespace tumblex::host {

// What the player may do to a replay being watched.
enum class WatchCommand { pause_resume, step, faster, slower, back, forward, to_start, to_end };

// Thrown through the program when a seek goes back: the replay runs again from
// its start on a new machine, unpaced up to the seek's target.
struct WatchRestart {};

// The clock of a watched replay: where virtual time stands against real time
// when it may be paused, stepped a frame at a time, played at 1/4x to 16x, and
// sought. A seek runs the machine without pacing up to its target and lands on
// the last time the machine stood at before passing it; a seek back first starts
// the run again (WatchRestart). It outlives the runs of one replay.
class WatchClock {
 public:
  static constexpr std::array<double, 7> kSpeeds{0.25, 0.5, 1, 2, 4, 8, 16};
  static constexpr double kSeekSeconds = 5;
  static constexpr double kMaxLag = RealTimePacer::kMaxLag;

  // A replay starting at virtual time `start`, `length` periods long, paced
  // from real time real_start.
  WatchClock(device::Time start, device::Time length, double real_start);

  void command(WatchCommand command, double real_now);

  // The real time at which virtual time t is due: -infinity while seeking to
  // or stepping past t, +infinity while paused.
  double real_due(device::Time t) const;
  // Time is about to move from `from` to `to`: a seek that `to` passes lands at
  // `from` (re-anchored at real_now). Returns whether it landed.
  bool moving(device::Time from, device::Time to, double real_now);
  // Virtual time has reached t at real_now.
  void reached(device::Time t, double real_now);
  // Real time ran on `seconds` while the host stood still (its own pause):
  // what is still to come is due that much later.
  void shift(double seconds);
  // A frame of play ended (its number): a step is over.
  void frame_ended(int frame);
  // Whether the run must start again: the seek's target is behind it.
  bool restart_due() const { return target_ && *target_ < position_; }
  // A new run begins at the start.
  void restarted();

  bool paused() const { return paused_; }
  bool seeking() const { return target_.has_value(); }
  double speed() const { return kSpeeds[speed_]; }
  // No sound while seeking, paused or away from 1x.
  bool muted() const { return seeking() || paused_ || speed() != 1; }
  device::Time position() const { return position_; }
  device::Time start() const { return start_; }
  device::Time length() const { return length_; }
  int frame() const { return frame_; }
  // Changes whenever the tie of virtual to real time, or a command, changes it.
  std::uint64_t anchor_revision() const { return revision_; }
  device::Time virtual_anchor() const { return virtual_anchor_; }
  double real_anchor() const { return real_anchor_; }

  // "0:12.3 / 1:05.0  2x  paused  frame 212": position, length, speed, state.
  std::string readout() const;

 private:
  static constexpr int kNormal = 2;  // kSpeeds[kNormal] == 1

  void anchor(device::Time v, double r);
  // The virtual time that real time r stands for, never before the position.
  device::Time virtual_at(double r) const;
  void seek(device::Time target);

  device::Time start_;
  device::Time length_;
  device::Time position_;
  device::Time virtual_anchor_;
  double real_anchor_;
  std::uint64_t revision_ = 0;
  int speed_ = kNormal;
  bool paused_ = false;
  bool step_ = false;
  int frame_ = 0;
  std::optional<device::Time> target_;
};

// A replay's length in periods: to its end tick, or else to its last press.
device::Time replay_length(const KeyScript& script);
// The same, never past `halt`, the virtual time at which a run of it halts (the
// game may end before its end tick or its last press): where watching it ends.
device::Time replay_length(const KeyScript& script, device::Time halt);

}  // namespace tumblex::host
