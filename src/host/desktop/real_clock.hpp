// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <chrono>

namespace tumblex::host {

// Monotonic real time in seconds (CLOCK_MONOTONIC on Linux: the clock other
// programs' monotonic time uses, so timing logs can be compared across them).
inline double real_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace tumblex::host
