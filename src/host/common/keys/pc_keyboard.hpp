#pragma once
#include <optional>
#include <string_view>

#include "device/key.hpp"

namespace tumblex::host {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// What a PC keyboard produces for a key, the key given by its USB HID usage id
// (the numbering desktop scancodes use): a character, NUL plus a scan code, a
// modifier press (which ends a wait for a key and queues nothing), or nothing for
// keys the PC keyboard had no use for.
std::optional<device::KeyPress> pc_key_press(int hid_usage, Modifiers modifiers);

// The HID usage id of a browser key code ("KeyA", "ArrowUp", "ShiftLeft", ...), 0 if unknown.
int hid_usage_of_code(std::string_view code);

// HID usage ids of the keys the hosts keep for themselves or treat specially.
inline constexpr int kHidEnter = 40;
inline constexpr int kHidF11 = 68;
inline constexpr int kHidF12 = 69;
inline constexpr int kHidC = 6;

}  // namespace tumblex::host
