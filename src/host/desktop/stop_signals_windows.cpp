// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/stop_signals.hpp"

#include <windows.h>

#include <atomic>

// Windows has no SIGTERM: Ctrl+C, Ctrl+Break and closing the console window
// come to a console handler, on a thread of their own.
namespace tumblex::host {
namespace {

std::atomic<bool> stop_flag{false};

BOOL WINAPI raise_stop_flag(DWORD event) {
  stop_flag = true;
  // Closing the console ends the process when the handler returns: give the
  // run time to close its files (it ends the process itself when done).
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(4000);
  return TRUE;
}

}  // namespace

void catch_stop_signals() {
  SetConsoleCtrlHandler(&raise_stop_flag, TRUE);
}

bool stop_signalled() {
  return stop_flag;
}

}  // namespace tumblex::host
