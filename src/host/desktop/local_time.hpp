// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <ctime>

namespace tumblex::host {

// The local time of day of a moment, without the shared buffer of std::localtime.
inline std::tm local_time(std::time_t when) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  return local;
}

}  // namespace tumblex::host
