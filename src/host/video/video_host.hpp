// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "device/host.hpp"
#include "host/common/run/forwarding_host.hpp"
#include "host/video/progress_meter.hpp"
#include "host/video/video_export.hpp"

namespace tumblex::host {

// Stands between the machine and the host that drives it, filming the run: the
// screen whenever virtual time moves or a wait begins, and every sound.
class VideoHost final : public ForwardingHost {
 public:
  VideoHost(device::Host& inner, VideoExport& video, ProgressMeter* progress = nullptr)
      : ForwardingHost(inner), video_(video), progress_(progress) {}

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  device::Time wait_for_press(device::Machine& machine, device::Time now) override;
  void sound(const device::SoundPart& part) override;

 private:
  VideoExport& video_;
  ProgressMeter* progress_;
};

}  // namespace tumblex::host
