// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/stop_signals.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace tumblex::host {
namespace {

TEST(StopSignals, ASignalStartedIgnoredStaysIgnoredAndTheOthersRaiseTheFlag) {
  // Under nohup SIGHUP comes ignored: closing the terminal must not end the session.
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGTERM, SIG_DFL);
  catch_stop_signals();
  struct sigaction hup {};
  ASSERT_EQ(sigaction(SIGHUP, nullptr, &hup), 0);
  EXPECT_EQ(hup.sa_handler, SIG_IGN);
  std::raise(SIGHUP);
  EXPECT_FALSE(stop_signalled());
  std::raise(SIGTERM);
  EXPECT_TRUE(stop_signalled());
}

}  // namespace
}  // namespace tumblex::host
