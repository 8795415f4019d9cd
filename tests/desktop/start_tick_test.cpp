// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/start_tick.hpp"

#include <gtest/gtest.h>

#include "host/desktop/screenshot.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace tumblex::host {
namespace {

// Checks the tick taken from the local time of day and the file names given to screenshots. A day
// has 1573040 ticks, so the largest valid one is 1573039.
TEST(StartTick, TheLocalTimeOfDayGivesATickOfTheDay) {
  EXPECT_LT(local_start_tick(), 1573040u);
}

TEST(Screenshot, NamedByTheLocalTimeAndNeverOverwritten) {
  // The name is built from local time, so the zone is pinned to make the expected text the same
  // everywhere.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::string dir = ::testing::TempDir() + "shots-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  const std::time_t when = 1767323045;  // 2026-01-02 03:04:05 UTC
  const std::string first = screenshot_path(dir, when);
  EXPECT_EQ(first, dir + "/tumblex-20260102-030405.png");
  // The name counts as taken only once a file exists; the next then ends in -2.
  std::ofstream(first).put('x');
  const std::string second = screenshot_path(dir, when);
  EXPECT_EQ(second, dir + "/tumblex-20260102-030405-2.png");
  std::ofstream(second).put('x');
  EXPECT_EQ(screenshot_path(dir, when), dir + "/tumblex-20260102-030405-3.png");
  std::remove(first.c_str());
  std::remove(second.c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace tumblex::host
