// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "host/common/files/file_system.hpp"

namespace tumblex::host {
namespace {

#ifndef _WIN32
TEST(FilePermissions, AReadOnlyFileIsNotReplacedWhoeverRunsTheProgram) {
  // Tests run as root in CI: root may write any file, yet a file its owner made
  // read-only is the player's word that it stays.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tumblex-mode-" + std::to_string(::getpid()) + ".jsonl"))
                               .string();
  std::ofstream(path) << "old\n";
  const struct {
    int mode;
    bool may_write;
  } cases[] = {{0644, true}, {0600, true}, {0444, false}, {0400, false}, {0466, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.mode)), 0);
    EXPECT_EQ(files::may_write(path), c.may_write) << std::oct << c.mode;
  }
  ::chmod(path.c_str(), 0644);
  std::filesystem::remove(path);
}
#endif

}  // namespace
}  // namespace tumblex::host
