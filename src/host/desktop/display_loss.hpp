// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <string>

namespace tumblex::host {

// The X display lost under the window: the connection broken (the window's client
// killed, the server gone) or a request refused (the window destroyed from
// outside). libX11 would print its report and end the program on the spot, leaving
// the recording and the trace unfinished; instead the loss is noted and the
// session ends as a window close does, at its next look at the events.
//
// watch_display_loss() goes before SDL starts, so that SDL's own handler (which
// puts the display's mode back, then calls the one it found) calls ours and gives
// it back when SDL quits. watch_connection_loss() goes after the window opens: a
// broken connection then returns instead of ending the program (libX11 1.7 and
// later). Nothing on other displays.
void watch_display_loss();
void watch_connection_loss(SDL_Window* window);

// Whether the display was lost, and how, in a few words.
bool display_lost();
std::string display_loss_reason();

}  // namespace tumblex::host
