// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdio>
#include <string>

namespace tumblex::host {

// Started from the file manager on Windows, the program gets a console of its
// own beside the window, showing nothing a player needs: it closes it. Started
// from a command line (the console has other processes) or with its output
// redirected, it keeps it. Nothing elsewhere.
#ifdef _WIN32
void leave_own_console();
#else
inline void leave_own_console() {}
#endif

// Writes a message (one line, no newline) to standard error; on Windows, where
// no one would read it there (the console is the program's own, which closes as
// it ends, or it was left), shows it in a message box too. `error`: it stops the
// program, else it goes on.
#ifdef _WIN32
void tell_player(const std::string& message, bool error = true);
#else
inline void tell_player(const std::string& message, bool = true) {
  std::fprintf(stderr, "%s\n", message.c_str());
}
#endif

}  // namespace tumblex::host
