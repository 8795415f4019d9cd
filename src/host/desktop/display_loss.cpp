// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/display_loss.hpp"

#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>

#include "host/desktop/x11_library.hpp"

namespace tumblex::host {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// What came first; the handlers run on the thread that called libX11.
std::atomic<bool> lost{false};
std::atomic<bool> connection_broken{false};
// The three codes describe the first refused request alone and stay 0 until there is one; they are
// atomic because the thread that reads them need not be the one that called libX11.
std::atomic<int> error_code{0};
std::atomic<int> request_code{0};
std::atomic<int> minor_code{0};

// Kept open for the run: the handlers live in libX11's own state.
X11Library& library() {
  static X11Library x11;
  return x11;
}

extern "C" int refused_request(Display*, XErrorEvent* event) {
  // exchange() hands back the old value, so only the first loss gets in. If error 3 is followed by
  // error 9, the 3 stays, and later refusals that merely follow from it don't hide the cause.
  if (!lost.exchange(true)) {
    error_code = event->error_code;
    request_code = event->request_code;
    minor_code = event->minor_code;
  }
  return 0;
}

extern "C" int broken_connection(Display*) {
  connection_broken = true;
  lost = true;
  return 0;
}

// libX11 calls this after the I/O error handler returns, in place of its default, which exits the
// process. It sets both flags again, so the loss is noted even if broken_connection was not
// installed.
extern "C" void go_on_without_display(Display*, void*) {
  connection_broken = true;
  lost = true;
}

}  // namespace

void watch_display_loss() {
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
  SetErrorHandler set_error = nullptr;
  SetIOErrorHandler set_io_error = nullptr;
  if (library().load(set_error, "XSetErrorHandler")) set_error(&refused_request);
  if (library().load(set_io_error, "XSetIOErrorHandler")) set_io_error(&broken_connection);
}

void watch_connection_loss(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the structure, so it has to be set before the call
  // below.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    return;
  using SetExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
  SetExitHandler set_exit = nullptr;
  // Unlike the two handlers above, which serve the whole process, this one belongs to a single
  // display, hence the need for an open window.
  if (library().load(set_exit, "XSetIOErrorExitHandler"))
    set_exit(info.info.x11.display, &go_on_without_display, nullptr);
}

bool display_lost() {
  return lost;
}

// Meaningful only once display_lost() is true: before that the codes are 0 and the text would
// still speak of a refused request. A broken connection is tested first because it outranks any
// code stored earlier.
std::string display_loss_reason() {
  if (connection_broken) return "the connection to the display was lost";
  constexpr int kBadWindow = 3;
  if (error_code == kBadWindow) return "the window was destroyed from outside";
  char text[96];
  std::snprintf(text, sizeof text, "the display refused a request (error %d, request %d.%d)",
                error_code.load(), request_code.load(), minor_code.load());
  return text;
}

#else

void watch_display_loss() {}

void watch_connection_loss(SDL_Window*) {}

bool display_lost() {
  return false;
}

std::string display_loss_reason() {
  return {};
}

#endif

}  // namespace tumblex::host
