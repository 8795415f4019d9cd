// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.hpp"
#include "app/run_desktop.hpp"
#include "app/run_headless.hpp"
#include "app/subcommands.hpp"
#include "app/verify.hpp"

#include <cstdio>
#include <cstring>

#include "host/common/run/program_version.hpp"

// Tries the quickest answer first and the window last: a lone --version, then a subcommand, then
// the parsed options. These either stop with their own exit status or choose between the headless
// run and the window.
int main(int argc, char** argv) {
  // The version alone needs no parser: start-up stays that of a small program.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("tumblex %s\n", tumblex::host::program_version());
    // Output that cannot be flushed makes --version fail.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (const auto status = tumblex::app::run_subcommand(argc, argv)) return *status;
  tumblex::app::Options options;
  if (const auto parsed = tumblex::app::parse_options(argc, argv, options); parsed.stop)
    return parsed.exit_status;
  if (options.headless) return tumblex::app::run_headless(options);
  return tumblex::app::run_desktop(options);
}
