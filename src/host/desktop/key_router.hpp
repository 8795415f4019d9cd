// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>

#include "device/key.hpp"
#include "host/common/keys/host_commands.hpp"
#include "host/common/keys/pc_keyboard.hpp"
#include "host/common/keys/typematic.hpp"

namespace tumblex::host {

class KeySink {
 public:
  virtual ~KeySink() = default;
  virtual void game_press(const device::KeyPress& press) = 0;
  // A key the window keeps for itself (kWindowHostKeys): it never reaches the game.
  virtual void host_command(HostCommand command) = 0;
};

// Turns the desktop's key-downs and key-ups (HID usage ids, real seconds) into
// PC key presses and host keys:
// - the window's host keys (kWindowHostKeys: Pause and F9, F1, F11 and
//   Alt+Enter, F12, Ctrl+C) go to the host;
// - an Alt press reaches the game when Alt is released or another key goes down,
//   so that the Alt of Alt+Enter never does;
// - the key pressed last repeats while held, as a PC keyboard's typematic does:
//   first after kRepeatDelay, then every kRepeatPeriod (the desktop's own repeat
//   events are to be ignored). A late caller gets one repeat, not a burst;
// - a gamepad's button stands for a key: it presses it, and repeats while held
//   as a key does. Buttons have ids of their own, apart from the keys' and from
//   each other's, so that letting go of one stops only its own repeat.
class KeyRouter {
 public:
  static constexpr double kRepeatDelay = Typematic::kDelay;
  static constexpr double kRepeatPeriod = Typematic::kPeriod;

  void key_down(int usage, Modifiers mods, double now, KeySink& sink);
  void key_up(int usage, KeySink& sink);
  // A button (`button` at least kFirstButton) standing for the key `usage`.
  static constexpr int kFirstButton = 0x10000;
  void button_down(int button, int usage, Modifiers mods, double now, KeySink& sink);
  void button_up(int button);
  // The window lost the keyboard: nothing is held any more.
  void focus_lost();
  // The real time of the next repeat, if a key is repeating.
  std::optional<double> next_repeat() const;
  // Delivers the repeat due by now, if any.
  void repeat_due(double now, Modifiers mods, KeySink& sink);

 private:
  void flush_alt(KeySink& sink);

  Typematic typematic_;
  int repeat_usage_ = 0;  // the key the repeating key or button stands for
  std::optional<device::KeyPress> pending_alt_;
};

}  // namespace tumblex::host
