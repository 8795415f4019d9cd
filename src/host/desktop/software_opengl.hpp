// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

namespace tumblex::host {

// What tells, without loading OpenGL, whether it would be drawn by the processor
// (Mesa's llvmpipe or softpipe): loading it to find out costs some 50 MiB (its
// compiler) and half the start.
struct OpenGlFacts {
  bool software_asked = false;  // LIBGL_ALWAYS_SOFTWARE, or GALLIUM_DRIVER a software one
  bool x_display = false;       // an X display, whose extensions were listed
  bool remote = false;          // reached over the network: no direct rendering
  bool server_direct = false;   // the server offers direct rendering (DRI3 or DRI2)
  bool vendor_glx = false;      // the server has a vendor's own GLX (NV-GLX)
  bool render_node = false;     // a graphics processor's render node, /dev/dri/renderD*
};

// Software unless a graphics driver could draw: a vendor's GLX, or direct
// rendering offered by a local server with a render node to draw on. Off an X
// display nothing is known (false: the renderer is made and looked at).
bool opengl_in_software(const OpenGlFacts& facts);

// Mesa's own switches: LIBGL_ALWAYS_SOFTWARE true, GALLIUM_DRIVER llvmpipe, softpipe or swr.
bool software_asked(const char* always_software, const char* gallium_driver);
// Whether an X display name ("host:0.0") is reached over the network, not a local socket.
bool remote_display(const char* name);
// Whether `dri` (a folder like /dev/dri) holds a render node.
bool has_render_node(const char* dri);

// The facts of the window's display and of this machine.
OpenGlFacts opengl_facts(SDL_Window* window);

}  // namespace tumblex::host
