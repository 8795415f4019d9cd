// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "device/machine.hpp"
#include "host/common/keys/key_source.hpp"
#include "host/common/realtime/real_time_pacer.hpp"
#include "host/common/recordings/key_recorder.hpp"

namespace tumblex::host {

// The player's presses, delivered under the time model exactly as a key script
// would deliver them, so that the recording of a session replays to the same
// frames:
// - a press made while time runs is held until time next enters a new tick, and
//   delivered then (recorded at that tick);
// - a wait for a key takes the first held press at once, or else the next press
//   the player makes, at the start of the real-time tick of that press.
// A script event is due at the start of its tick, and every move of time delivers
// the events due by then; so a wait can only be ended by a press recorded at a
// tick that the last move of time has not reached. When time already stands in
// the press's tick, the press ends the wait at the start of the next tick: the
// host then lets real time catch up before the game goes on.
class LiveKeys final : public KeySource {
 public:
  static constexpr std::size_t kHeldCapacity = 64;

  explicit LiveKeys(KeyRecorder* recorder = nullptr) : recorder_(recorder) {}

  // The player pressed a key; held until the time model delivers it.
  void player_pressed(const device::KeyPress& press) override;
  bool holding() const { return held_count_ > 0; }

  // Time moved from `from` to `to`: deliver the held presses if it entered a new tick.
  bool time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  // A wait for a key began: deliver the first held press and return the time the
  // wait ends (now, or the start of the next tick). Nothing when nothing is held;
  // the host then waits for the player.
  std::optional<device::Time> press_for_wait(device::Machine& machine, device::Time now) override;
  // The press that ends a wait, made at real time real_now; returns the time the
  // wait ends (never before now).
  device::Time player_ends_wait(device::Machine& machine, const RealTimePacer& pacer,
                                device::Time now, double real_now,
                                const device::KeyPress& press) override;

 private:
  void deliver(device::Machine& machine, device::Time at, const device::KeyPress& press);
  // Ends a wait at `now` with a press made at virtual time `made` (>= now).
  device::Time end_wait(device::Machine& machine, device::Time now, device::Time made,
                        const device::KeyPress& press);

  KeyRecorder* recorder_;
  bool moved_ = false;
  device::Time moved_to_ = 0;  // where the last move of time went
  std::array<device::KeyPress, kHeldCapacity> held_{};
  std::size_t held_head_ = 0;
  std::size_t held_count_ = 0;
};

}  // namespace tumblex::host
