#pragma once
#include "device/host.hpp"
#include "host/common/keys/script_keys.hpp"
#include "host/common/pictures/shots.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/run/sound_log.hpp"

namespace tumblex::host {

// Runs the program under virtual time alone, as fast as the machine allows,
// pressing the keys of a script when they fall due.
class HeadlessHost : public device::Host {
 public:
  explicit HeadlessHost(const KeyScript& script, Shots* shots = nullptr, SoundLog* sound = nullptr)
      : keys_(script), shots_(shots), sound_(sound) {}

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  device::Time wait_for_press(device::Machine& machine, device::Time now) override;
  void wait_begins(device::Machine& machine, std::string_view what) override;
  void frame_ends(device::Machine& machine, int frame) override;
  void sound(const device::SoundPart& part) override;

 private:
  ScriptKeys keys_;
  Shots* shots_;
  SoundLog* sound_;
};

}  // namespace tumblex::host
