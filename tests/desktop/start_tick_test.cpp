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

TEST(StartTick, TheTickOfTheTimeOfDay) {
  struct Case {
    double seconds;
    std::uint64_t tick;
  } cases[] = {
      {0.0, 0},
      {0.0549, 0},  // a tick is 65536 / 1193182 s
      {0.0550, 1},
      {1.0, 18},
      {3600.0, 65543},  // 3600 x 1193182 / 65536 = 65543.46
      {43200.0, 786521},
      {86399.8, 1573039},   // the last tick of the day
      {86399.99, 1573039},  // the day has 1573040 ticks: 0.16 s of it is left over
      {86400.0, 1573039},   // a leap second stays within the day
      {-1.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tick_of_day(c.seconds), c.tick) << c.seconds;
  EXPECT_LT(local_start_tick(), 1573040u);
}

TEST(Screenshot, NamedByTheLocalTimeAndNeverOverwritten) {
  setenv("TZ", "UTC", 1);
  tzset();
  const std::string dir = ::testing::TempDir() + "shots-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  const std::time_t when = 1767323045;  // 2026-01-02 03:04:05 UTC
  const std::string first = screenshot_path(dir, when);
  EXPECT_EQ(first, dir + "/tumblex-20260102-030405.png");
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
