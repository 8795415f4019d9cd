#include "host/desktop/stop_signals.hpp"

#include <csignal>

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
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);  // a closed terminal: the same as SIGTERM
  // A recording or trace whose reader has gone is a write that fails, with its
  // reason, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
}

bool stop_signalled() {
  return stop_flag != 0;
}

}  // namespace tumblex::host
