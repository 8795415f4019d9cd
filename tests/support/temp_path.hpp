// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace tumblex::testing {

// A file in the temporary folder that this test process alone uses: test
// programs that run side by side never meet in one (an output's FILE.part is
// created only where none is).
inline std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "tumblex-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace tumblex::testing
