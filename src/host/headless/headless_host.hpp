#pragma once
#include <cstddef>

#include "device/host.hpp"
#include "host/common/key_script.hpp"
#include "host/common/shots.hpp"

namespace tumblex::host {

// Collects the run's sound, for rendering it afterwards.
class SoundLog {
 public:
  virtual ~SoundLog() = default;
  virtual void add(const device::SoundPart& part) = 0;
};

// Runs the program under virtual time alone, as fast as the machine allows,
// pressing the keys of a script when they fall due.
class HeadlessHost : public device::Host {
 public:
  explicit HeadlessHost(const KeyScript& script, Shots* shots = nullptr,
                        SoundLog* sound = nullptr)
      : script_(script), shots_(shots), sound_(sound) {}

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  device::Time wait_for_press(device::Machine& machine, device::Time now) override;
  void wait_begins(device::Machine& machine, std::string_view what) override;
  void frame_ends(device::Machine& machine, int frame) override;
  void sound(const device::SoundPart& part) override;

 private:
  device::Time due(const ScriptEvent& e) const;
  bool past_end(device::Time t) const;
  [[noreturn]] void stop(device::Machine& machine, const char* reason);

  const KeyScript& script_;
  Shots* shots_;
  SoundLog* sound_;
  std::size_t next_ = 0;
};

}  // namespace tumblex::host
