// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/keys/hid_keys.hpp"
#include "host/common/keys/pc_keyboard.hpp"

namespace tumblex::host {

// What a host does for itself when the player asks. The keys that ask never
// reach the game, nor its recording.
enum class HostCommand { pause, help, fullscreen, screenshot, quit };

// What a command does, in a few words, for the help texts.
std::string_view host_command_text(HostCommand command);

// The modifier a host key needs held.
enum class Held {
  any,   // with or without modifiers
  alt,   // with Alt
  ctrl,  // with Ctrl and without Alt
};

// A key a platform keeps for a host command.
struct HostKey {
  int usage;  // HID usage id
  Held held;
  HostCommand command;
  std::string_view label;  // as the help names it ("Alt+Enter"); empty: not named there
};

// The entry of a platform's table that a key (with what is held) stands for, if any.
const HostKey* host_key_of(std::span<const HostKey> keys, int usage, Modifiers mods);

// The window's host keys. A new host key is an entry here (and in the page's
// table, where the page has it).
inline constexpr std::array<HostKey, 8> kWindowHostKeys = {{
    {hid("Pause"), Held::any, HostCommand::pause, "Pause"},
    // Laptops often have no Pause key; the game gives F9 no meaning of its own.
    {hid("F9"), Held::any, HostCommand::pause, "F9"},
    {hid("F1"), Held::any, HostCommand::help, "F1"},
    {hid("F11"), Held::any, HostCommand::fullscreen, "F11"},
    {hid("Enter"), Held::alt, HostCommand::fullscreen, "Alt+Enter"},
    {hid("NumpadEnter"), Held::alt, HostCommand::fullscreen, ""},
    {hid("F12"), Held::any, HostCommand::screenshot, "F12"},
    {hid("KeyC"), Held::ctrl, HostCommand::quit, "Ctrl+C"},
}};

// A line of a help text: the keys, and what they do.
struct KeyHelp {
  std::string keys;
  std::string what;
};

// A line per command of a platform's table, in the table's order, its keys
// named together: {"Pause, F9", "pause and go on"}.
std::vector<KeyHelp> host_key_help(std::span<const HostKey> keys);

}  // namespace tumblex::host
