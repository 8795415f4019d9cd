// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "host/common/keys/host_commands.hpp"

namespace tumblex::app {

// The keys a player has in the window, for F1's panel and --help: the game's
// own and the window's (kWindowHostKeys), or, watching a replay, the viewer's
// (watch_keys.hpp) and the window's.
std::vector<host::KeyHelp> window_key_help(bool watching);

// The same as text in two columns, a line each, for --help: the keys in play,
// then those of a replay being watched.
std::string key_help_text();

}  // namespace tumblex::app
