#include "host/desktop/own_console.hpp"

#include <windows.h>

namespace tumblex::host {

void leave_own_console() {
  DWORD processes[2];
  DWORD mode = 0;
  if (GetConsoleProcessList(processes, 2) == 1 &&
      GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0)
    FreeConsole();
}

}  // namespace tumblex::host
