// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/keys/host_commands.hpp"

#include <algorithm>

namespace tumblex::host {

std::string_view host_command_text(HostCommand command) {
  switch (command) {
    case HostCommand::pause:
      return "pause and go on";
    case HostCommand::help:
      return "show the keys";
    case HostCommand::fullscreen:
      return "fullscreen";
    case HostCommand::screenshot:
      return "screenshot (PNG)";
    case HostCommand::quit:
      return "quit the program";
  }
  return "";
}

// The first fitting entry wins, so the order of the table matters. The pointer refers into keys
// and is valid only as long as that table.
const HostKey* host_key_of(std::span<const HostKey> keys, int usage, Modifiers mods) {
  for (const HostKey& key : keys) {
    if (key.usage != usage) continue;
    if (key.held == Held::alt && !mods.alt) continue;
    // With Alt down as well, a Ctrl entry does not fit, so Ctrl+Alt+C does not quit. An Alt entry
    // ignores Ctrl: Ctrl+Alt+Enter still means fullscreen.
    if (key.held == Held::ctrl && (!mods.ctrl || mods.alt)) continue;
    return &key;
  }
  return nullptr;
}

std::vector<KeyHelp> host_key_help(std::span<const HostKey> keys) {
  std::vector<KeyHelp> lines;
  std::vector<HostCommand> done;
  for (const HostKey& key : keys) {
    // A command shared by several keys gets its line where its first key stands.
    if (std::find(done.begin(), done.end(), key.command) != done.end()) continue;
    done.push_back(key.command);
    KeyHelp line{"", std::string(host_command_text(key.command))};
    for (const HostKey& same : keys) {
      // In the window's table fullscreen becomes "F11, Alt+Enter"; NumpadEnter has no label and
      // stays out.
      if (same.command != key.command || same.label.empty()) continue;
      if (!line.keys.empty()) line.keys += ", ";
      line.keys += same.label;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tumblex::host
