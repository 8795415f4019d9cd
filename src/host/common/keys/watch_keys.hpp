// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <vector>

#include "device/key.hpp"
#include "host/common/keys/host_commands.hpp"
#include "host/common/realtime/watch_clock.hpp"

namespace tumblex::host {

// The keys that control a replay being watched, as the PC keyboard gives them
// (a replay takes none of the player's keys for the game):
// Space or P pause and resume, . (or ,) one frame while paused, Up / + faster,
// Down / - slower, Left and Right 5 s back and forward, Home and End the start
// and the end.
std::optional<WatchCommand> watch_command_of(const device::KeyPress& press);

// Esc, q or Q: the player ends the watching.
bool ends_watching(const device::KeyPress& press);

// The viewer's keys for the help texts, ending the watching last.
std::vector<KeyHelp> watch_key_help();

}  // namespace tumblex::host
