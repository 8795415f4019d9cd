// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

namespace tumblex::host {

// A fullscreen window on an X display with no window manager: nobody acts on
// SDL's request to fill the display, and the window keeps its size while SDL
// lays the picture out for the display's. Moves and sizes it onto the display
// itself; nothing where a window manager runs, or on other video systems.
void fill_display_without_window_manager(SDL_Window* window);

}  // namespace tumblex::host
