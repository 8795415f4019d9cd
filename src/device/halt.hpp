// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tumblex::device {

// Thrown by a device service to end the program where it stands: a request the
// machine cannot carry out (status 1, with the machine's report), or a host that
// stops the run (status 0, nothing to report).
struct Halt {
  int status = 0;
  const char* message = nullptr;
};

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";

[[noreturn]] inline void illegal_function_call() {
  throw Halt{1, kIllegalFunctionCall};
}

}  // namespace tumblex::device
