// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/keys/host_commands.hpp"

#include "host/common/keys/watch_keys.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tumblex::host {
namespace {

// Checks the tables that turn keys into numbers, commands and help text, and the presses that end
// watching. A key's name becomes its HID usage through hid_usage_of_code, which gives 0 for a name
// it does not know. host_key_of then looks for that usage, together with the modifiers held, in
// kWindowHostKeys.
TEST(HidKeys, EachKeyOnceByNameAndByNumber) {
  std::set<std::string_view> codes;
  std::set<int> usages;
  for (const HidKey& key : kHidKeys) {
    // insert() reports false in second when the value was there already, so a name or number used
    // twice fails at its second key.
    EXPECT_TRUE(codes.insert(key.code).second) << key.code;
    EXPECT_TRUE(usages.insert(key.usage).second) << key.code;
    EXPECT_EQ(hid_usage_of_code(key.code), key.usage);
  }
  // The numbering is the USB HID keyboard page's, as desktop scancodes have it.
  static_assert(hid("KeyA") == 4 && hid("Digit0") == 39 && hid("Enter") == 40 &&
                hid("Escape") == 41 && hid("Space") == 44 && hid("F1") == 58 && hid("F12") == 69 &&
                hid("Pause") == 72 && hid("ArrowUp") == 82 && hid("NumpadDecimal") == 99 &&
                hid("ControlLeft") == 224 && hid("MetaRight") == 231);
  EXPECT_EQ(hid_usage_of_code("Nonsense"), 0);
}

// Modifiers a command does not ask for are not all treated alike: F9 still pauses with Shift held,
// but Ctrl+Alt+C does not quit.
TEST(HostCommands, TheWindowsKeysAndWhatTheyNeedHeld) {
  // The three flags are Shift, Ctrl and Alt, in that order.
  const Modifiers none, shift{true, false, false}, ctrl{false, true, false},
      alt{false, false, true}, ctrl_alt{false, true, true};
  struct Case {
    const char* code;
    Modifiers mods;
    std::optional<HostCommand> want;
  } cases[] = {
      {"Pause", none, HostCommand::pause},
      {"F9", shift, HostCommand::pause},
      {"F1", none, HostCommand::help},
      {"F11", none, HostCommand::fullscreen},
      {"Enter", alt, HostCommand::fullscreen},
      {"NumpadEnter", alt, HostCommand::fullscreen},
      {"Enter", none, std::nullopt},
      {"F12", ctrl, HostCommand::screenshot},
      {"KeyC", ctrl, HostCommand::quit},
      {"KeyC", ctrl_alt, std::nullopt},
      {"KeyC", none, std::nullopt},
      {"F10", none, std::nullopt},
      {"Space", none, std::nullopt},
      {"Escape", none, std::nullopt},
  };
  for (const auto& c : cases) {
    const HostKey* key = host_key_of(kWindowHostKeys, hid_usage_of_code(c.code), c.mods);
    // A null pointer means the key is no host command. It becomes nullopt, so that both outcomes
    // are checked by one comparison.
    EXPECT_EQ(key != nullptr ? std::optional(key->command) : std::nullopt, c.want) << c.code;
  }
}

TEST(HostCommands, HelpNamesEachCommandOnceWithAllItsKeys) {
  const auto help = host_key_help(kWindowHostKeys);
  ASSERT_EQ(help.size(), 5u);
  EXPECT_EQ(help[0].keys, "Pause, F9");
  EXPECT_EQ(help[0].what, "pause and go on");
  EXPECT_EQ(help[1].keys, "F1");
  // Alt with the numpad's Enter works as well, but the help has a single "Alt+Enter" for the two
  // keys.
  EXPECT_EQ(help[2].keys, "F11, Alt+Enter");
  EXPECT_EQ(help[3].keys, "F12");
  EXPECT_EQ(help[4].keys, "Ctrl+C");
}

TEST(WatchKeys, EscOrQEndsTheWatchingAndIsNoCommandOfIt) {
  using device::KeyPress;
  using K = KeyPress::Kind;
  for (const KeyPress press :
       {KeyPress{K::character, 27}, KeyPress{K::character, 'q'}, KeyPress{K::character, 'Q'}}) {
    EXPECT_TRUE(ends_watching(press)) << int{press.code};
    // A press that ends the watching must not be a command too, or one key would do two things.
    EXPECT_FALSE(watch_command_of(press)) << int{press.code};
  }
  for (const KeyPress press :
       {KeyPress{K::character, ' '}, KeyPress{K::extended, 16}, KeyPress{K::modifier, 1}})
    EXPECT_FALSE(ends_watching(press)) << int{press.code};
}

}  // namespace
}  // namespace tumblex::host
