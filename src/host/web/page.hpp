// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string_view>

namespace tumblex::host::page {

// What the C++ side asks of the page (web/page.js): the clock, sleeping, the
// picture, and notices of what the program is doing.

// Seconds on the browser's monotonic clock.
double real_now();
// Gives the browser the thread for about `seconds` (at least a millisecond, at
// most a second), or until wake() is called meanwhile.
void sleep(double seconds);
// Ends the sleep under way, if any, once the browser's event at hand is handled:
// something the sleeper waits for has come (a press that ends a wait, a file
// to replay, the pause).
void wake();
// The timer tick of the local time of day, rounded down to the tick.
std::uint64_t local_tick_now();
// Whether the page's address has the option (?trace, ...).
bool has_option(const char* name);

// Shows a 320 x 200 picture of RGBA bytes.
void show_picture(const std::uint8_t* rgba);
// The program began a wait for a key.
void wait_begins(std::string_view what);
// Frames of play run again after a wait.
void play_goes_on();
// A session began or ended: kind "play" or "replay"; name is the replayed file.
void session_begins(const char* kind, std::string_view name);
void session_ends(const char* kind, int status, std::string_view report);
// The overlay that waits for the press that lets the page play sound.
void show_gate(const char* text);
// The press that lifts the overlay came: starts the sound (inside the gesture).
void gate_opened();
// What a replayed recording claimed, and whether its replay bore it out.
void claims_shown(std::string_view text, bool holds);
// Where a replay being watched stands: its readout, the frame of play it is
// at, and whether it is paused or seeking; `on`: false when watching has ended.
void watch_shown(bool on, std::string_view readout, int frame, bool paused, bool seeking);
// The page's pause began or ended: the page shows it over the picture.
void paused_shown(bool paused);
// A line for the player in the page's status bar.
void message(std::string_view text);

}  // namespace tumblex::host::page
