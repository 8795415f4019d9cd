#include "host/headless/headless_host.hpp"

#include "device/machine.hpp"

namespace tumblex::host {

void HeadlessHost::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  keys_.time_moves(machine, from, to);
}

device::Time HeadlessHost::wait_for_press(device::Machine& machine, device::Time now) {
  return keys_.wait_for_press(machine, now);
}

void HeadlessHost::wait_begins(device::Machine& machine, std::string_view what) {
  if (shots_ != nullptr) shots_->wait_begins(machine.display(), what);
}

void HeadlessHost::frame_ends(device::Machine& machine, int frame) {
  if (shots_ != nullptr) shots_->frame_ends(machine.display(), frame);
}

void HeadlessHost::sound(const device::SoundPart& part) {
  if (sound_ != nullptr) sound_->add(part);
}

}  // namespace tumblex::host
