// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/keys/pc_keyboard.hpp"

#include <array>

namespace tumblex::host {
namespace {

using device::KeyPress;
using K = KeyPress::Kind;

// A key of the main block: its character, its shifted character and the PC scan
// code (for the Alt combinations, which the PC reports as NUL plus the scan code).
struct MainKey {
  int usage;
  char plain;
  char shifted;
  // Read only when Alt is held.
  std::uint8_t scan;
};

// The digit row, Minus and Equal hold the codes a PC reports for them with Alt (120 to 131), which
// differ from the codes of the bare keys. The Ctrl rule in pc_key_press recognizes letters by a
// plain character from a to z.
constexpr std::array<MainKey, 47> kMainKeys = {{
    {hid("KeyA"), 'a', 'A', 30},        {hid("KeyB"), 'b', 'B', 48},
    {hid("KeyC"), 'c', 'C', 46},        {hid("KeyD"), 'd', 'D', 32},
    {hid("KeyE"), 'e', 'E', 18},        {hid("KeyF"), 'f', 'F', 33},
    {hid("KeyG"), 'g', 'G', 34},        {hid("KeyH"), 'h', 'H', 35},
    {hid("KeyI"), 'i', 'I', 23},        {hid("KeyJ"), 'j', 'J', 36},
    {hid("KeyK"), 'k', 'K', 37},        {hid("KeyL"), 'l', 'L', 38},
    {hid("KeyM"), 'm', 'M', 50},        {hid("KeyN"), 'n', 'N', 49},
    {hid("KeyO"), 'o', 'O', 24},        {hid("KeyP"), 'p', 'P', 25},
    {hid("KeyQ"), 'q', 'Q', 16},        {hid("KeyR"), 'r', 'R', 19},
    {hid("KeyS"), 's', 'S', 31},        {hid("KeyT"), 't', 'T', 20},
    {hid("KeyU"), 'u', 'U', 22},        {hid("KeyV"), 'v', 'V', 47},
    {hid("KeyW"), 'w', 'W', 17},        {hid("KeyX"), 'x', 'X', 45},
    {hid("KeyY"), 'y', 'Y', 21},        {hid("KeyZ"), 'z', 'Z', 44},
    {hid("Digit1"), '1', '!', 120},     {hid("Digit2"), '2', '@', 121},
    {hid("Digit3"), '3', '#', 122},     {hid("Digit4"), '4', '$', 123},
    {hid("Digit5"), '5', '%', 124},     {hid("Digit6"), '6', '^', 125},
    {hid("Digit7"), '7', '&', 126},     {hid("Digit8"), '8', '*', 127},
    {hid("Digit9"), '9', '(', 128},     {hid("Digit0"), '0', ')', 129},
    {hid("Minus"), '-', '_', 130},      {hid("Equal"), '=', '+', 131},
    {hid("BracketLeft"), '[', '{', 26}, {hid("BracketRight"), ']', '}', 27},
    {hid("Backslash"), '\\', '|', 43},  {hid("Semicolon"), ';', ':', 39},
    {hid("Quote"), '\'', '"', 40},      {hid("Backquote"), '`', '~', 41},
    {hid("Comma"), ',', '<', 51},       {hid("Period"), '.', '>', 52},
    {hid("Slash"), '/', '?', 53},
}};

// Keys that give one character whatever the shift state.
struct FixedKey {
  int usage;
  std::uint8_t code;
};
// These are looked up without regard to Ctrl and Alt too, so Alt+Enter still gives 13 unless a
// host takes it first.
constexpr std::array<FixedKey, 10> kFixedKeys = {{
    {hid("Enter"), 13},
    {hid("Escape"), 27},
    {hid("Backspace"), 8},
    {hid("Tab"), 9},
    {hid("Space"), 32},
    {hid("NumpadDivide"), '/'},
    {hid("NumpadMultiply"), '*'},
    {hid("NumpadSubtract"), '-'},
    {hid("NumpadAdd"), '+'},
    {hid("NumpadEnter"), 13},
}};

// Extended keys: NUL plus the scan code.
struct ExtendedKey {
  int usage;
  std::uint8_t scan;
};
// F11 and F12 are not here, so pc_key_press gives nothing for them. Modifiers do not change these
// codes: Shift+F1 is 59, as F1 is.
constexpr std::array<ExtendedKey, 20> kExtendedKeys = {{
    {hid("F1"), 59},         {hid("F2"), 60},        {hid("F3"), 61},        {hid("F4"), 62},
    {hid("F5"), 63},         {hid("F6"), 64},        {hid("F7"), 65},        {hid("F8"), 66},
    {hid("F9"), 67},         {hid("F10"), 68},       {hid("Insert"), 82},    {hid("Home"), 71},
    {hid("PageUp"), 73},     {hid("Delete"), 83},    {hid("End"), 79},       {hid("PageDown"), 81},
    {hid("ArrowRight"), 77}, {hid("ArrowLeft"), 75}, {hid("ArrowDown"), 80}, {hid("ArrowUp"), 72},
}};

// The keypad, with Num Lock on as a PC starts: digits and the point.
struct KeypadKey {
  int usage;
  char code;
};
// No Num Lock state is followed: Numpad7 gives '7' and never Home.
constexpr std::array<KeypadKey, 11> kKeypadKeys = {{
    {hid("Numpad1"), '1'},
    {hid("Numpad2"), '2'},
    {hid("Numpad3"), '3'},
    {hid("Numpad4"), '4'},
    {hid("Numpad5"), '5'},
    {hid("Numpad6"), '6'},
    {hid("Numpad7"), '7'},
    {hid("Numpad8"), '8'},
    {hid("Numpad9"), '9'},
    {hid("Numpad0"), '0'},
    {hid("NumpadDecimal"), '.'},
}};

bool is_either(int usage, int left, int right) {
  return usage == left || usage == right;
}

// Takes an int because the Ctrl arithmetic yields one; the values passed here fit in a byte.
KeyPress character(int c) {
  return {K::character, static_cast<std::uint8_t>(c)};
}

}  // namespace

// Modifier keys are settled first, then the four tables are searched. No usage id stands in two
// tables, so the order of the tables does not affect the result; a key added to a second one would
// be hidden by the first. Left and right keys give the same code, and Caps Lock shares the code of
// Shift.
std::optional<KeyPress> pc_key_press(int usage, Modifiers mods) {
  if (is_either(usage, hid("ShiftLeft"), hid("ShiftRight"))) return KeyPress{K::modifier, 1};
  if (is_either(usage, hid("ControlLeft"), hid("ControlRight"))) return KeyPress{K::modifier, 2};
  if (is_alt_usage(usage)) return KeyPress{K::modifier, 3};
  // Caps Lock: a press, no character.
  if (usage == hid("CapsLock")) return KeyPress{K::modifier, 1};
  for (const auto& k : kMainKeys) {
    if (k.usage != usage) continue;
    // Alt is tested before Ctrl and Shift, so Ctrl+Alt+A gives the extended code 30 and not the
    // control character 1.
    if (mods.alt) return KeyPress{K::extended, k.scan};
    if (mods.ctrl) {
      // Ctrl+C gives 'c' - 'a' + 1 = 3. The plain character is used whatever Shift does, so
      // Ctrl+Shift+C gives 3 as well.
      if (k.plain >= 'a' && k.plain <= 'z') return character(k.plain - 'a' + 1);
      // Returning here keeps Ctrl with a digit or a sign from falling back to the plain character.
      return std::nullopt;
    }
    // Caps Lock is not part of Modifiers, so the case of a letter follows Shift alone.
    return character(mods.shift ? k.shifted : k.plain);
  }
  for (const auto& k : kFixedKeys)
    if (k.usage == usage) return character(k.code);
  for (const auto& k : kExtendedKeys)
    if (k.usage == usage) return KeyPress{K::extended, k.scan};
  for (const auto& k : kKeypadKeys)
    if (k.usage == usage) return character(k.code);
  // Meta, Pause and Num Lock end here, as does usage 0, which hid_usage_of_code gives for an
  // unknown name.
  return std::nullopt;
}

}  // namespace tumblex::host
