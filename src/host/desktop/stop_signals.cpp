// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/stop_signals.hpp"

#include <csignal>
#include <initializer_list>

namespace tumblex::host {
namespace {

volatile std::sig_atomic_t stop_flag = 0;

extern "C" void raise_stop_flag(int) {
  stop_flag = 1;
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = &raise_stop_flag;
  sigemptyset(&action.sa_mask);
  // SIGHUP, a closed terminal, is the same as SIGTERM. A signal the program was
  // started with ignored (nohup) stays ignored.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
  // A recording or trace whose reader has gone is a write that fails, with its
  // reason, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
}

bool stop_signalled() {
  return stop_flag != 0;
}

}  // namespace tumblex::host
