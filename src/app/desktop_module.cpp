// SPDX-License-Identifier: GPL-2.0-or-later
// The entry of the window host module.
#include "app/host_modules.hpp"
#include "app/run_desktop.hpp"

extern "C" __attribute__((visibility("default"))) int tumblex_run_desktop(
    const tumblex::app::Options* options, int version) {
  if (version != tumblex::app::kHostModuleVersion) return -1;
  return tumblex::app::run_desktop(*options);
}
