// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/display_wait.hpp"

#include <SDL_syswm.h>

#include <cmath>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>

#include <ctime>
#endif

#include "host/desktop/x11_library.hpp"

namespace tumblex::host {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

timespec span_of(double seconds) {
  const double whole = std::floor(seconds);
  return {static_cast<std::time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
}

}  // namespace

// The display's connection and the functions of libX11 that wait on it.
struct DisplayWait::Connection {
  using Flush = int (*)(Display*);
  using EventsQueued = int (*)(Display*, int);
  using ConnectionNumber = int (*)(Display*);

  X11Library library;
  Display* display = nullptr;
  Flush flush = nullptr;
  EventsQueued events_queued = nullptr;
  int fd = -1;

  explicit Connection(Display* d) : display(d) {
    ConnectionNumber number = nullptr;
    if (library.load(flush, "XFlush") && library.load(events_queued, "XEventsQueued") &&
        library.load(number, "XConnectionNumber"))
      fd = number(display);
  }
};

DisplayWait::DisplayWait(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    return;
  connection_ = std::make_unique<Connection>(info.info.x11.display);
  if (connection_->fd < 0) connection_.reset();
}

bool DisplayWait::ready() const {
  return connection_ != nullptr && SDL_NumJoysticks() == 0;
}

bool DisplayWait::pending() const {
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  // After a sleep that ran its time out the connection had nothing: what came
  // since is only what libX11 took in itself, and the next wait sees the rest.
  // Reading the connection again would cost a call into the system a tick.
  return connection_->events_queued(connection_->display,
                                    unread_ ? QueuedAfterReading : QueuedAlready) > 0;
}

void DisplayWait::wait(double seconds) {
  unread_ = true;
  // What SDL has taken in already, or libX11 has read, the connection no longer shows.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
  connection_->flush(connection_->display);
  if (connection_->events_queued(connection_->display, QueuedAlready) > 0) return;
  if (!(seconds > 0)) return;
  const timespec timeout = span_of(seconds);
  pollfd watched{connection_->fd, POLLIN, 0};
  unread_ = ppoll(&watched, 1, &timeout, nullptr) != 0;
}

void DisplayWait::sleep(double seconds) {
  unread_ = true;
  connection_->flush(connection_->display);
  if (!(seconds > 0)) return;
  const timespec timeout = span_of(seconds);
  ppoll(nullptr, 0, &timeout, nullptr);
}

#else

struct DisplayWait::Connection {};

DisplayWait::DisplayWait(SDL_Window*) {}

bool DisplayWait::ready() const {
  return false;
}

bool DisplayWait::pending() const {
  return true;
}

void DisplayWait::wait(double) {}

void DisplayWait::sleep(double) {}

#endif

DisplayWait::~DisplayWait() = default;

}  // namespace tumblex::host
