// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a window with SDL's virtual gamepad, for the window tests: the
// same options as tumblex; standard input drives the pad, a command a line:
// `plug`, `unplug`, `down BUTTON`, `up BUTTON` (SDL's button names: a, b, x, y,
// leftshoulder, back, start, ...).
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "app/options.hpp"
#include "app/run_desktop.hpp"

namespace {

class PadDriver {
 public:
  PadDriver() : thread_([this] { run(); }) {}
  ~PadDriver() {
    done_ = true;
    thread_.join();
  }

 private:
  void run() {
    std::string pending;
    char buffer[256];
    while (!done_) {
      pollfd in{0, POLLIN, 0};
      if (::poll(&in, 1, 20) <= 0) continue;
      const ssize_t got = ::read(0, buffer, sizeof buffer);
      if (got <= 0) return;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        command(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
    }
  }

  void command(const std::string& line) {
    std::istringstream words(line);
    std::string what, name;
    words >> what >> name;
    if (what == "plug") {
      index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
      pad_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
      if (pad_ == nullptr) std::fprintf(stderr, "pad_session: no pad: %s\n", SDL_GetError());
    } else if (what == "unplug" && pad_ != nullptr) {
      SDL_JoystickClose(pad_);
      pad_ = nullptr;
      SDL_JoystickDetachVirtual(index_);
    } else if ((what == "down" || what == "up") && pad_ != nullptr) {
      const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
      SDL_JoystickSetVirtualButton(pad_, button, what == "down" ? 1 : 0);
    } else {
      std::fprintf(stderr, "pad_session: cannot do \"%s\"\n", line.c_str());
    }
  }

  std::atomic<bool> done_{false};
  SDL_Joystick* pad_ = nullptr;
  int index_ = -1;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  tumblex::app::Options options;
  if (const auto parsed = tumblex::app::parse_options(argc, argv, options); parsed.stop)
    return parsed.exit_status;
  // SDL's joysticks before the program starts its own, so that a pad can come at any time.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "pad_session: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    PadDriver driver;
    status = tumblex::app::run_desktop(options);
  }
  SDL_Quit();
  return status;
}
