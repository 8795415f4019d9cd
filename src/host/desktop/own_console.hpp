#pragma once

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

}  // namespace tumblex::host
