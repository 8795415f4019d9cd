// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <csignal>

#include "host/common/files/output_file.hpp"

namespace tumblex::host {
namespace {

#ifndef _WIN32
TEST(UnfinishedOutputs, ASignalStartedIgnoredStaysIgnored) {
  // Under nohup SIGHUP comes ignored: a run must not be ended by it.
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGTERM, SIG_DFL);
  remove_unfinished_outputs_on_signals();
  struct sigaction hup {
  }, term{};
  ASSERT_EQ(::sigaction(SIGHUP, nullptr, &hup), 0);
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &term), 0);
  EXPECT_EQ(hup.sa_handler, SIG_IGN);
  EXPECT_NE(term.sa_handler, SIG_DFL);
  EXPECT_NE(term.sa_handler, SIG_IGN);
  std::raise(SIGHUP);  // ignored: the test goes on
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}
#endif

}  // namespace
}  // namespace tumblex::host
