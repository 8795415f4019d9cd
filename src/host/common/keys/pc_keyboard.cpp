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
  std::uint8_t scan;
};

constexpr std::array<MainKey, 47> kMainKeys = {{
    {4, 'a', 'A', 30},   {5, 'b', 'B', 48},   {6, 'c', 'C', 46},   {7, 'd', 'D', 32},
    {8, 'e', 'E', 18},   {9, 'f', 'F', 33},   {10, 'g', 'G', 34},  {11, 'h', 'H', 35},
    {12, 'i', 'I', 23},  {13, 'j', 'J', 36},  {14, 'k', 'K', 37},  {15, 'l', 'L', 38},
    {16, 'm', 'M', 50},  {17, 'n', 'N', 49},  {18, 'o', 'O', 24},  {19, 'p', 'P', 25},
    {20, 'q', 'Q', 16},  {21, 'r', 'R', 19},  {22, 's', 'S', 31},  {23, 't', 'T', 20},
    {24, 'u', 'U', 22},  {25, 'v', 'V', 47},  {26, 'w', 'W', 17},  {27, 'x', 'X', 45},
    {28, 'y', 'Y', 21},  {29, 'z', 'Z', 44},  {30, '1', '!', 120}, {31, '2', '@', 121},
    {32, '3', '#', 122}, {33, '4', '$', 123}, {34, '5', '%', 124}, {35, '6', '^', 125},
    {36, '7', '&', 126}, {37, '8', '*', 127}, {38, '9', '(', 128}, {39, '0', ')', 129},
    {45, '-', '_', 130}, {46, '=', '+', 131}, {47, '[', '{', 26},  {48, ']', '}', 27},
    {49, '\\', '|', 43}, {51, ';', ':', 39},  {52, '\'', '"', 40}, {53, '`', '~', 41},
    {54, ',', '<', 51},  {55, '.', '>', 52},  {56, '/', '?', 53},
}};

// Keys that give one character whatever the shift state.
struct FixedKey {
  int usage;
  std::uint8_t code;
};
constexpr std::array<FixedKey, 10> kFixedKeys = {{
    {40, 13},  // Enter
    {41, 27},  // Esc
    {42, 8},   // Backspace
    {43, 9},   // Tab
    {44, 32},  // Space
    {84, '/'},
    {85, '*'},
    {86, '-'},
    {87, '+'},
    {88, 13},  // keypad Enter
}};

// Extended keys: NUL plus the scan code.
struct ExtendedKey {
  int usage;
  std::uint8_t scan;
};
constexpr std::array<ExtendedKey, 20> kExtendedKeys = {{
    {58, 59}, {59, 60}, {60, 61}, {61, 62}, {62, 63}, {63, 64},
    {64, 65}, {65, 66}, {66, 67}, {67, 68},                      // F1..F10
    {73, 82}, {74, 71}, {75, 73}, {76, 83}, {77, 79}, {78, 81},  // Ins Home PgUp Del End PgDn
    {79, 77}, {80, 75}, {81, 80}, {82, 72},                      // Right Left Down Up
}};

// The keypad, with Num Lock on as a PC starts: digits and the point.
constexpr std::array<char, 11> kKeypadDigits = {'1', '2', '3', '4', '5', '6',
                                                '7', '8', '9', '0', '.'};

struct CodeName {
  std::string_view code;
  int usage;
};
constexpr std::array<CodeName, 47> kCodeNames = {{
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
    {"F11", 68},
    {"F12", 69},
    {"ScrollLock", 71},
    {"Pause", 72},
}};

KeyPress character(int c) {
  return {K::character, static_cast<std::uint8_t>(c)};
}

}  // namespace

std::optional<KeyPress> pc_key_press(int usage, Modifiers mods) {
  if (usage == 225 || usage == 229) return KeyPress{K::modifier, 1};  // Shift
  if (usage == 224 || usage == 228) return KeyPress{K::modifier, 2};  // Ctrl
  if (usage == 226 || usage == 230) return KeyPress{K::modifier, 3};  // Alt
  if (usage == 57) return KeyPress{K::modifier, 1};  // Caps Lock: a press, no character
  for (const auto& k : kMainKeys) {
    if (k.usage != usage) continue;
    if (mods.alt) return KeyPress{K::extended, k.scan};
    if (mods.ctrl) {
      if (k.plain >= 'a' && k.plain <= 'z') return character(k.plain - 'a' + 1);
      return std::nullopt;
    }
    return character(mods.shift ? k.shifted : k.plain);
  }
  for (const auto& k : kFixedKeys)
    if (k.usage == usage) return character(k.code);
  for (const auto& k : kExtendedKeys)
    if (k.usage == usage) return KeyPress{K::extended, k.scan};
  if (usage >= 89 && usage <= 99)
    return character(kKeypadDigits[static_cast<std::size_t>(usage - 89)]);
  return std::nullopt;
}

int hid_usage_of_code(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return 4 + (code[3] - 'A');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return code[5] == '0' ? 39 : 30 + (code[5] - '1');
  if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '1' && code[6] <= '9')
    return 89 + (code[6] - '1');
  if (code.size() >= 2 && code[0] == 'F' && code.size() <= 3) {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return 57 + n;
  }
  for (const auto& c : kCodeNames)
    if (c.code == code) return c.usage;
  return 0;
}

}  // namespace tumblex::host
