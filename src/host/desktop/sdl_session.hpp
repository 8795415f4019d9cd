#pragma once
#include <SDL.h>

#include <string>

namespace tumblex::host {

// SDL's video for the run, quit at the end. SDL's own signal handlers stay off:
// ours only raise a flag (stop_signals.hpp).
class SdlSession {
 public:
  SdlSession() = default;
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession() {
    if (on_) SDL_Quit();
  }

  // False with SDL's reason when there is no display. Audio is started apart,
  // later: a combined start fails whole when there is no audio device.
  bool start(std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Tumblex Orbix");
    on_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!on_) error = SDL_GetError();
    return on_;
  }

 private:
  bool on_ = false;
};

}  // namespace tumblex::host
