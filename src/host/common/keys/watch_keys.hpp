#pragma once
#include <optional>

#include "device/key.hpp"
#include "host/common/realtime/watch_clock.hpp"

namespace tumblex::host {

// The keys that control a replay being watched, as the PC keyboard gives them
// (a replay takes none of the player's keys for the game):
// Space or P pause and resume, . (or ,) one frame while paused, Up / + faster,
// Down / - slower, Left and Right 5 s back and forward, Home and End the start
// and the end.
std::optional<WatchCommand> watch_command_of(const device::KeyPress& press);

}  // namespace tumblex::host
