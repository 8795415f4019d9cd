// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "app/options.hpp"

namespace tumblex::app {

// Plays the game in a window with sound, in real time; returns the exit status.
int run_desktop(const Options& options);

}  // namespace tumblex::app
