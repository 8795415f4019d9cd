// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace tumblex::host {

// The tick of the local time of day now, for a run that starts now.
std::uint64_t local_start_tick();

}  // namespace tumblex::host
