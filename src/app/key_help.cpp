// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/key_help.hpp"

#include <algorithm>

#include "host/common/keys/watch_keys.hpp"

namespace tumblex::app {
namespace {

void append(std::vector<host::KeyHelp>& to, const std::vector<host::KeyHelp>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

// Pads the indented keys to width. resize would also cut longer ones, so width must be at least
// the longest keys plus the two spaces of indent.
std::string columns(const std::vector<host::KeyHelp>& lines, std::size_t width) {
  std::string text;
  for (const auto& line : lines) {
    std::string keys = "  " + line.keys;
    keys.resize(width, ' ');
    text += keys + line.what + "\n";
  }
  return text;
}

}  // namespace

std::vector<host::KeyHelp> window_key_help(bool watching) {
  std::vector<host::KeyHelp> lines;
  if (watching)
    append(lines, host::watch_key_help());
  else
    lines = {{"Space", "fire and turn"}, {"Esc", "leave play"}};
  // Both lists end with the window's own keys, so play and watching differ only in their first
  // part.
  append(lines, host::host_key_help(host::kWindowHostKeys));
  return lines;
}

std::string key_help_text() {
  // The host's keys are the same in both lists: the watching list has only the viewer's.
  const auto play = window_key_help(false);
  const auto watch = host::watch_key_help();
  // One width serves both lists, so their second columns line up. The 4 is two spaces of indent
  // and at least two of gap.
  std::size_t width = 0;
  for (const auto* lines : {&play, &watch})
    for (const auto& line : *lines) width = std::max(width, line.keys.size() + 4);
  // The column is never narrower than 22: longest keys of 10 characters give 14 and are raised to
  // 22, while 20 characters give 24 and stay.
  width = std::max<std::size_t>(width, 22);
  return "Keys in the window:\n" + columns(play, width) +
         "The window's own keys (Pause to Ctrl+C) never reach the game. The window losing\n"
         "the keyboard or minimised pauses too; Pause, F9 or a click on the window goes on.\n"
         "\nKeys watching a replay (--replay), besides the window's own:\n" +
         columns(watch, width);
}

}  // namespace tumblex::app
