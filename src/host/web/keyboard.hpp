// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <emscripten/html5.h>

#include <optional>

#include "device/key.hpp"
#include "host/common/keys/typematic.hpp"

namespace tumblex::host {

// Where the player's presses go.
class KeyTarget {
 public:
  virtual ~KeyTarget() = default;
  // A press made (or repeated by the keyboard) at real time `time`. Returns
  // false when the press went to the page rather than the game: it does not repeat.
  virtual bool key_pressed(const device::KeyPress& press, double time) = 0;
};

// The browser's key events as a PC keyboard: the same key mapping as the desktop
// (pc_key_press of the key's code), with the PC's own repeat instead of the
// browser's. Keys the PC keyboard had no use for, and keys held with Ctrl, Alt or
// Meta, are left to the browser (its shortcuts); only the keys the game takes
// have their default action prevented, so Space and the arrows do not scroll.
// As on the desktop, an Alt press reaches the game when Alt is released or
// another key goes down, so that the Alt of the page's own Alt+M never does;
// Shift the same, for the page's ?.
class Keyboard {
 public:
  // Listens on the window from now on; `target` must outlive the keyboard.
  explicit Keyboard(KeyTarget& target);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // A button of the page (a tap on the picture, the Esc button, a gamepad's)
  // standing for the key `usage`: it presses it and repeats while held, as a
  // key. Each button has an `id` of its own, apart from every key's (256 up).
  void button(int id, int usage, bool down, double time);

  // Forgets the keys held (no more repeats until a key goes down again) and a
  // Shift or Alt held back.
  void release_all();
  // The page took the key going down (its pause, its help): a Shift or Alt
  // held with it is the page's too, and the key held before stops repeating.
  void page_key() { release_all(); }

  // Hands the target the repeats due by real time `now`.
  void poll(double now);
  // When the next repeat falls due, if a key is held.
  std::optional<double> next_repeat() const { return typematic_.next_due(); }

 private:
  static EM_BOOL on_key_down(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL on_key_up(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL on_blur(int type, const EmscriptenFocusEvent* event, void* self);
  static EM_BOOL on_visibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
  bool key_down(const EmscriptenKeyboardEvent& event);
  void key_up(const EmscriptenKeyboardEvent& event);
  void flush_modifier(double time);

  KeyTarget& target_;
  Typematic typematic_;
  device::KeyPress repeat_press_;  // what the held key gives
  std::optional<device::KeyPress> pending_modifier_;
};

}  // namespace tumblex::host
