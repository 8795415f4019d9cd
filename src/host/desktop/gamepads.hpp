// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <array>
#include <optional>

#include "host/desktop/key_router.hpp"

namespace tumblex::host {

// The key a game controller's button stands for, as a HID usage id (0 for none):
// every face and shoulder button is Space, Back is Esc, Start is Enter.
int key_of_button(int button);
// The host command a button stands for: the Guide button pauses and goes on.
std::optional<HostCommand> command_of_button(int button);

// The gamepads plugged in, as SDL's game controllers, opened as they come and
// closed as they go: their buttons are keys to the router. (SdlSession starts
// SDL's game controllers.)
class Gamepads {
 public:
  Gamepads() = default;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  ~Gamepads();

  // Handles a controller event (false for any other event).
  bool handle(const SDL_Event& event, Modifiers mods, double now, KeyRouter& router, KeySink& sink);

 private:
  static constexpr int kMostPads = 8;

  int slot_of(SDL_JoystickID id) const;
  static int button_id(int slot, int button) {
    return KeyRouter::kFirstButton + slot * SDL_CONTROLLER_BUTTON_MAX + button;
  }

  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
  };
  std::array<Pad, kMostPads> pads_{};
};

}  // namespace tumblex::host
