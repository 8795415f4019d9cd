#pragma once
#include "app/options.hpp"

namespace tumblex::app {

// Replays the key script with no window and no sound; returns the exit status.
int run_headless(const Options& options);

}  // namespace tumblex::app
