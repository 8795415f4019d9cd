// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "device/host.hpp"

namespace tumblex::host {

// Collects the run's sound, for rendering it afterwards.
class SoundLog {
 public:
  virtual ~SoundLog() = default;
  virtual void add(const device::SoundPart& part) = 0;
};

}  // namespace tumblex::host
