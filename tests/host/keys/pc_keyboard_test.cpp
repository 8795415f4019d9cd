// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "host/common/keys/pc_keyboard.hpp"

namespace tumblex::host {
namespace {

using device::KeyPress;
using K = KeyPress::Kind;

// Each row goes from a key's name and the modifiers held to the press a PC program would read.
// Shift picks the key's other character, so 1 gives '!'. Ctrl turns a letter into its place in the
// alphabet, so C gives 3. Alt makes X an extended press in place of a character.
TEST(PcKeyboard, CharactersShiftAndExtendedKeys) {
  struct Case {
    const char* code;
    Modifiers mods;
    KeyPress press;
  } cases[] = {
      {"KeyA", {}, {K::character, 'a'}},
      {"KeyA", {true, false, false}, {K::character, 'A'}},
      {"KeyC", {false, true, false}, {K::character, 3}},
      {"KeyX", {false, false, true}, {K::extended, 45}},
      {"Digit1", {true, false, false}, {K::character, '!'}},
      {"Digit0", {}, {K::character, '0'}},
      {"Space", {}, {K::character, 32}},
      {"Escape", {}, {K::character, 27}},
      {"Enter", {}, {K::character, 13}},
      {"Backspace", {}, {K::character, 8}},
      {"Tab", {}, {K::character, 9}},
      {"ArrowUp", {}, {K::extended, 72}},
      {"ArrowLeft", {}, {K::extended, 75}},
      {"Delete", {}, {K::extended, 83}},
      {"F1", {}, {K::extended, 59}},
      {"F10", {}, {K::extended, 68}},
      {"Slash", {true, false, false}, {K::character, '?'}},
      {"Numpad7", {}, {K::character, '7'}},
      {"ShiftRight", {true, false, false}, {K::modifier, 1}},
      {"ControlLeft", {}, {K::modifier, 2}},
      {"AltLeft", {}, {K::modifier, 3}},
  };
  for (const auto& c : cases) {
    const auto press = pc_key_press(hid_usage_of_code(c.code), c.mods);
    // Stops the test on an empty result, which the next line must not dereference.
    ASSERT_TRUE(press) << c.code;
    EXPECT_EQ(*press, c.press) << c.code;
  }
}

// F11 and F12 do have HID usages and still give no press. "Nonsense" arrives as usage 0, which
// pc_key_press must answer with an empty result too.
TEST(PcKeyboard, KeysThePcHadNoUseFor) {
  for (const char* code : {"F11", "F12", "MetaLeft", "Nonsense", ""})
    EXPECT_FALSE(pc_key_press(hid_usage_of_code(code), {})) << code;
}

}  // namespace
}  // namespace tumblex::host
