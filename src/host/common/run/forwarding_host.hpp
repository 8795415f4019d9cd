// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string_view>

#include "device/host.hpp"

namespace tumblex::host {

// A host that stands in front of another and hands every call on to it; those
// that stand between the machine and its host override only what they add.
class ForwardingHost : public device::Host {
 public:
  explicit ForwardingHost(device::Host& inner) : inner_(inner) {}

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override {
    inner_.time_moves(machine, from, to);
  }
  device::Time wait_for_press(device::Machine& machine, device::Time now) override {
    return inner_.wait_for_press(machine, now);
  }
  void wait_begins(device::Machine& machine, std::string_view what) override {
    inner_.wait_begins(machine, what);
  }
  void frame_ends(device::Machine& machine, int frame) override {
    inner_.frame_ends(machine, frame);
  }
  void sound(const device::SoundPart& part) override { inner_.sound(part); }

 protected:
  device::Host& inner() { return inner_; }

 private:
  device::Host& inner_;
};

}  // namespace tumblex::host
