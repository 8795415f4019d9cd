// SPDX-License-Identifier: GPL-2.0-or-later
// run_desktop() of a program whose window host is a module.
#include <cstdio>

#include "app/host_modules.hpp"
#include "app/run_desktop.hpp"

namespace tumblex::app {

int run_desktop(const Options& options) {
  std::string error;
  const auto run = reinterpret_cast<decltype(&tumblex_run_desktop)>(
      open_host_module(kDesktopModule, "tumblex_run_desktop", error));
  const int status = run != nullptr ? run(&options, kHostModuleVersion) : -1;
  if (run != nullptr && status < 0) error = std::string(kDesktopModule) + " is of another build";
  if (status >= 0) return status;
  std::fprintf(stderr, "tumblex: cannot open the window host: %s\n", error.c_str());
  return 1;
}

}  // namespace tumblex::app
