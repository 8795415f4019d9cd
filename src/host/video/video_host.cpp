// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/video/video_host.hpp"

#include "device/machine.hpp"

namespace tumblex::host {

void VideoHost::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  // Filmed at `from`, since what the display holds now is what the step shows, and before the
  // inner host gets control.
  video_.picture(machine.display(), from);
  // Every sound still to come starts at `to` or later.
  video_.time_reaches(to);
  if (progress_ != nullptr) progress_->at(to);
  ForwardingHost::time_moves(machine, from, to);
}

device::Time VideoHost::wait_for_press(device::Machine& machine, device::Time now) {
  video_.picture(machine.display(), now);
  // Only the time up to `now` is certain here; the inner host decides when the wait ends.
  video_.time_reaches(now);
  return ForwardingHost::wait_for_press(machine, now);
}

void VideoHost::sound(const device::SoundPart& part) {
  video_.sound(part);
  ForwardingHost::sound(part);
}

}  // namespace tumblex::host
