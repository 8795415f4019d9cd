// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "app/options.hpp"

namespace tumblex::app {

// Replays the key script with no window and no sound; returns the exit status.
int run_headless(const Options& options);

}  // namespace tumblex::app
