// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>

namespace tumblex::app {

// `tumblex verify`, `tumblex diff` and `tumblex link`, read by CLI11 as the main
// command is (the same help and the same errors): the exit status when the
// command line names one of them, nothing otherwise.
std::optional<int> run_subcommand(int argc, char** argv);

}  // namespace tumblex::app
