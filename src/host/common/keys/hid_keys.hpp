// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <string_view>

namespace tumblex::host {

// A key by its USB HID usage id (the numbering desktop scancodes use) and by the
// name the browser gives it (KeyboardEvent.code).
struct HidKey {
  std::string_view code;
  int usage;
};

// Every key a host knows, the one place their numbers are written. The page's
// scripts take theirs from this table too: the build writes it out as
// hid_keys.js (cmake/hid_keys_js.cmake reads the entries below, one a line).
inline constexpr std::array<HidKey, 102> kHidKeys = {{
    {"KeyA", 4},
    {"KeyB", 5},
    {"KeyC", 6},
    {"KeyD", 7},
    {"KeyE", 8},
    {"KeyF", 9},
    {"KeyG", 10},
    {"KeyH", 11},
    {"KeyI", 12},
    {"KeyJ", 13},
    {"KeyK", 14},
    {"KeyL", 15},
    {"KeyM", 16},
    {"KeyN", 17},
    {"KeyO", 18},
    {"KeyP", 19},
    {"KeyQ", 20},
    {"KeyR", 21},
    {"KeyS", 22},
    {"KeyT", 23},
    {"KeyU", 24},
    {"KeyV", 25},
    {"KeyW", 26},
    {"KeyX", 27},
    {"KeyY", 28},
    {"KeyZ", 29},
    {"Digit1", 30},
    {"Digit2", 31},
    {"Digit3", 32},
    {"Digit4", 33},
    {"Digit5", 34},
    {"Digit6", 35},
    {"Digit7", 36},
    {"Digit8", 37},
    {"Digit9", 38},
    {"Digit0", 39},
    {"Enter", 40},
    {"Escape", 41},
    {"Backspace", 42},
    {"Tab", 43},
    {"Space", 44},
    {"Minus", 45},
    {"Equal", 46},
    {"BracketLeft", 47},
    {"BracketRight", 48},
    {"Backslash", 49},
    {"Semicolon", 51},
    {"Quote", 52},
    {"Backquote", 53},
    {"Comma", 54},
    {"Period", 55},
    {"Slash", 56},
    {"CapsLock", 57},
    {"F1", 58},
    {"F2", 59},
    {"F3", 60},
    {"F4", 61},
    {"F5", 62},
    {"F6", 63},
    {"F7", 64},
    {"F8", 65},
    {"F9", 66},
    {"F10", 67},
    {"F11", 68},
    {"F12", 69},
    {"ScrollLock", 71},
    {"Pause", 72},
    {"Insert", 73},
    {"Home", 74},
    {"PageUp", 75},
    {"Delete", 76},
    {"End", 77},
    {"PageDown", 78},
    {"ArrowRight", 79},
    {"ArrowLeft", 80},
    {"ArrowDown", 81},
    {"ArrowUp", 82},
    {"NumLock", 83},
    {"NumpadDivide", 84},
    {"NumpadMultiply", 85},
    {"NumpadSubtract", 86},
    {"NumpadAdd", 87},
    {"NumpadEnter", 88},
    {"Numpad1", 89},
    {"Numpad2", 90},
    {"Numpad3", 91},
    {"Numpad4", 92},
    {"Numpad5", 93},
    {"Numpad6", 94},
    {"Numpad7", 95},
    {"Numpad8", 96},
    {"Numpad9", 97},
    {"Numpad0", 98},
    {"NumpadDecimal", 99},
    {"ControlLeft", 224},
    {"ShiftLeft", 225},
    {"AltLeft", 226},
    {"MetaLeft", 227},
    {"ControlRight", 228},
    {"ShiftRight", 229},
    {"AltRight", 230},
    {"MetaRight", 231},
}};

// The usage id of a key by its name, at compile time: hid("Space") is 44, and a
// name that is not in the table does not compile.
consteval int hid(std::string_view code) {
  for (const HidKey& key : kHidKeys)
    if (key.code == code) return key.usage;
  throw "not a key of kHidKeys";
}

// The usage id of a key by its name at run time, 0 if unknown.
constexpr int hid_usage_of_code(std::string_view code) {
  for (const HidKey& key : kHidKeys)
    if (key.code == code) return key.usage;
  return 0;
}

}  // namespace tumblex::host
