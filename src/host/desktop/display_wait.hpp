// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <memory>

namespace tumblex::host {

// Sleeps until the display has something for the window, or for a time, in one
// wake-up: on an X display, on the display's connection itself (or on time
// alone, what comes meanwhile waiting for the next look). SDL's own wait
// looks for events twice around its sleep and sleeps whole milliseconds (the
// rest then slept apart); each wake-up and each look costs more than the frame's
// picture. With a gamepad open SDL has to look at it every millisecond: then,
// and on any other display, the caller waits through SDL.
class DisplayWait {
 public:
  explicit DisplayWait(SDL_Window* window);
  ~DisplayWait();
  DisplayWait(const DisplayWait&) = delete;
  DisplayWait& operator=(const DisplayWait&) = delete;

  // Whether wait() can sleep on the display now.
  bool ready() const;
  // Whether events wait to be taken (when ready()): SDL's, or the display's.
  bool pending() const;
  // Returns at once when events wait to be taken, else when the display has
  // something or after `seconds`, whichever comes first (or on a signal).
  void wait(double seconds);
  // Sleeps `seconds` (or until a signal) without waking for the display: what
  // comes meanwhile stays on the connection for the next look.
  void sleep(double seconds);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  bool unread_ = true;  // the connection may hold what nobody has read
};

}  // namespace tumblex::host
