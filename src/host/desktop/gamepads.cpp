// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/gamepads.hpp"

namespace tumblex::host {

// Buttons not listed, such as the directional pad's, give 0, which handle() takes as nothing to
// press.
int key_of_button(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y:
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return hid("Space");
    case SDL_CONTROLLER_BUTTON_BACK:
      return hid("Escape");
    case SDL_CONTROLLER_BUTTON_START:
      return hid("Enter");
    default:
      return 0;
  }
}

std::optional<HostCommand> command_of_button(int button) {
  if (button == SDL_CONTROLLER_BUTTON_GUIDE) return HostCommand::pause;
  return std::nullopt;
}

// Closing needs SDL's controller support still running, so this object has to go before SDL quits.
Gamepads::~Gamepads() {
  for (Pad& pad : pads_)
    if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
}

int Gamepads::slot_of(SDL_JoystickID id) const {
  // The controller test keeps an empty slot, whose id is -1, from matching a failed id lookup,
  // which is also -1.
  for (int i = 0; i < kMostPads; ++i)
    if (pads_[i].controller != nullptr && pads_[i].id == id) return i;
  return -1;
}

// True means the event was a controller's, even when it changed nothing, as with an unknown pad or
// an unmapped button.
bool Gamepads::handle(const SDL_Event& event, Modifiers mods, double now, KeyRouter& router,
                      KeySink& sink) {
  switch (event.type) {
    // Here `which` is a device index; in the other events below it is an instance id, the form the
    // slots keep.
    case SDL_CONTROLLERDEVICEADDED: {
      // Pads present at the start come this way too.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
      // A pad already open may be announced again; a second slot for it would be wasted.
      if (slot_of(id) >= 0) return true;
      for (Pad& pad : pads_) {
        if (pad.controller != nullptr) continue;
        // If opening fails the pointer stays null and the slot still counts as free. With all
        // eight slots taken the pad is ignored, and its buttons find no slot.
        pad.controller = SDL_GameControllerOpen(event.cdevice.which);
        pad.id = id;
        break;
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int slot = slot_of(event.cdevice.which);
      if (slot < 0) return true;
      // What it held is let go.
      for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        router.button_up(button_id(slot, button));
      SDL_GameControllerClose(pads_[slot].controller);
      pads_[slot] = Pad{};
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int slot = slot_of(event.cbutton.which);
      if (slot < 0) return true;
      // Commands come before keys and act on the press alone; the release is swallowed.
      if (const auto command = command_of_button(event.cbutton.button)) {
        if (event.type == SDL_CONTROLLERBUTTONDOWN) sink.host_command(*command);
        return true;
      }
      const int usage = key_of_button(event.cbutton.button);
      if (usage == 0) return true;
      // Each slot has its own range of ids: button 0 of slot 1 is kFirstButton +
      // SDL_CONTROLLER_BUTTON_MAX. Two buttons that both mean Space are thus held and released
      // separately.
      const int id = button_id(slot, event.cbutton.button);
      if (event.type == SDL_CONTROLLERBUTTONDOWN)
        router.button_down(id, usage, mods, now, sink);
      else
        router.button_up(id);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tumblex::host
