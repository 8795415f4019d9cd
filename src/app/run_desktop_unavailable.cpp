// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>

#include "app/run_desktop.hpp"

namespace tumblex::app {

// Refuses every window run with status 1 and points to the headless one.
int run_desktop(const Options&) {
  std::fputs("tumblex: this build has no desktop window; use --headless --keys FILE\n", stderr);
  return 1;
}

}  // namespace tumblex::app
