// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/desktop/display_loss.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tumblex::host {

// SDL's video and gamepads for the run, quit at the end. SDL's own signal handlers stay off:
// ours only raise a flag (stop_signals.hpp).
class SdlSession {
 public:
  SdlSession() = default;
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  // Not on a lost display, where SDL would wait for ever for the server's answers.
  ~SdlSession() {
    if (on_ && !display_lost()) SDL_Quit();
  }

  // False with the reason when there is no display. With no display to open,
  // SDL settles on a video driver that shows nothing (offscreen, dummy): unless
  // SDL_VIDEODRIVER asked for it, that is no display either. Audio is started
  // apart, later: a combined start fails whole when there is no audio device.
  bool start(std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Tumblex Orbix");
    watch_display_loss();
    on_ = init_quietly();
    if (!on_) {
      error = SDL_GetError();
      return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool unseen = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                              std::strcmp(driver, "dummy") == 0);
    if (unseen && (asked == nullptr || std::strstr(asked, driver) == nullptr)) {
      error = unseen_reason(driver);
      SDL_Quit();
      on_ = false;
    }
    // Gamepads where SDL finds its game controllers; none where it does not.
    if (on_) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return on_;
  }

 private:
  // The libraries SDL tries (a display server's client library) may print their
  // own complaints while it looks for a display; the program says what matters.
  static bool init_quietly() {
#ifdef _WIN32
    return SDL_Init(SDL_INIT_VIDEO) == 0;
#else
    const int saved = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) ::dup2(null, 2);
    const bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (saved >= 0 && null >= 0) ::dup2(saved, 2);
    if (null >= 0) ::close(null);
    if (saved >= 0) ::close(saved);
    return ok;
#endif
  }

  static std::string unseen_reason(const char* driver) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string where;
    if ((display == nullptr || *display == 0) && (wayland == nullptr || *wayland == 0))
      where = "DISPLAY is not set";
    else if (display != nullptr && *display != 0)
      where = std::string("the display ") + display + " cannot be opened";
    else
      where = std::string("the display ") + wayland + " cannot be opened";
    return where + " (only SDL's " + driver + " video driver started, which shows nothing)";
  }

  bool on_ = false;
};

}  // namespace tumblex::host
