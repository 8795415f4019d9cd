// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/own_console.hpp"

#include <windows.h>

#include <cstdio>
#include <string>

namespace tumblex::host {
namespace {

bool console_left = false;

// The console is the program's alone: the file manager opened it for it, and it
// closes as the program ends.
bool console_of_its_own() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

bool error_goes_to_console() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace

void leave_own_console() {
  if (console_of_its_own() && error_goes_to_console()) {
    FreeConsole();
    console_left = true;
  }
}

void tell_player(const std::string& message, bool error) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  // Written to a file or a pipe, or to a console others share, it is read there.
  if (!console_left && !(console_of_its_own() && error_goes_to_console())) return;
  const int n = MultiByteToWideChar(CP_UTF8, 0, message.c_str(), -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, message.c_str(), -1, text.data(), n);
  MessageBoxW(nullptr, text.c_str(), L"Tumblex Orbix",
              MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONWARNING));
}

}  // namespace tumblex::host
