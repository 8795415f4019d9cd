// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>

#include "device/key.hpp"
#include "host/common/keys/hid_keys.hpp"

namespace tumblex::host {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// What a PC keyboard produces for a key, the key given by its USB HID usage id
// (hid_keys.hpp): a character, NUL plus a scan code, a modifier press (which
// ends a wait for a key and queues nothing), or nothing for keys the PC keyboard
// had no use for.
std::optional<device::KeyPress> pc_key_press(int hid_usage, Modifiers modifiers);

// Either Alt key.
constexpr bool is_alt_usage(int usage) {
  return usage == hid("AltLeft") || usage == hid("AltRight");
}
// Shift, Ctrl, Alt or Meta, left or right.
constexpr bool is_modifier_usage(int usage) {
  return usage >= hid("ControlLeft") && usage <= hid("MetaRight");
}

}  // namespace tumblex::host
