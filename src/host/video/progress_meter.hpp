// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "device/virtual_time.hpp"

namespace tumblex::host {

// How far an export has come, on standard error: a bar redrawn in place on a
// terminal, otherwise a line at every tenth.
class ProgressMeter {
 public:
  // [from, to): the virtual time the export covers.
  ProgressMeter(std::FILE* out, bool terminal, device::Time from, device::Time to);

  void at(device::Time now);
  // The end: a full bar and a line break on a terminal.
  void done();

 private:
  void draw(int per_mille);

  std::FILE* out_;
  bool terminal_;
  device::Time from_;
  device::Time length_;
  int shown_ = -1;  // per mille on a terminal, tenths otherwise
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point drawn_;
};

}  // namespace tumblex::host
