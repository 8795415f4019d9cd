// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/software_opengl.hpp"

#include <SDL_syswm.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/desktop/x11_library.hpp"

namespace tumblex::host {

// Gathers signs of how OpenGL would be drawn and judges from them. opengl_facts fills the struct
// from the environment, the X server's extensions and the machine's render nodes, and
// opengl_in_software weighs it in a fixed order. A request for software settles it, then the lack
// of an X display gives false; a remote display outranks a vendor's GLX, and only a local server
// without one is judged by direct rendering and a render node together. When opengl_facts returns
// early, the facts not reached stay false.
bool opengl_in_software(const OpenGlFacts& facts) {
  if (facts.software_asked) return true;
  if (!facts.x_display) return false;
  if (facts.remote) return true;
  if (facts.vendor_glx) return false;
  return !(facts.server_direct && facts.render_node);
}

bool software_asked(const char* always_software, const char* gallium_driver) {
  if (always_software != nullptr) {
    const std::string_view v(always_software);
    // Only these exact spellings count; others, such as "YES", fall through to the driver name.
    for (const std::string_view yes : {"1", "true", "TRUE", "True", "yes", "y"})
      if (v == yes) return true;
  }
  if (gallium_driver != nullptr) {
    const std::string_view v(gallium_driver);
    for (const std::string_view soft : {"llvmpipe", "softpipe", "swr"})
      if (v == soft) return true;
  }
  return false;
}

bool remote_display(const char* name) {
  if (name == nullptr) return false;
  const std::string_view display(name);
  // The last colon parts host from display number: "host:0.0" gives "host", ":0" gives an empty
  // host. A name with no colon counts as local.
  const auto colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = display.substr(0, colon);
  // ":0", "unix:0" and a socket's path ("/tmp/launch-x/org.x:0") are local.
  return !(host.empty() || host == "unix" || host.front() == '/');
}

bool has_render_node(const char* dri) {
  std::error_code error;
  // The error code keeps a missing or unreadable folder from throwing: the loop ends and the
  // answer is false.
  for (std::filesystem::directory_iterator it(dri, error), end; !error && it != end;
       it.increment(error))
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

OpenGlFacts opengl_facts([[maybe_unused]] SDL_Window* window) {
  OpenGlFacts facts;
  facts.software_asked =
      software_asked(std::getenv("LIBGL_ALWAYS_SOFTWARE"), std::getenv("GALLIUM_DRIVER"));
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its layout, so it has to be filled in before the
  // call.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    return facts;
  using ListExtensions = char** (*)(Display*, int*);
  using FreeExtensionList = int (*)(char**);
  using DisplayString = char* (*)(Display*);
  X11Library x11;
  ListExtensions list = nullptr;
  FreeExtensionList free_list = nullptr;
  DisplayString display_string = nullptr;
  if (!x11.load(list, "XListExtensions") || !x11.load(free_list, "XFreeExtensionList") ||
      !x11.load(display_string, "XDisplayString"))
    return facts;
  Display* display = info.info.x11.display;
  int count = 0;
  char** names = list(display, &count);
  // Set only once the functions were loaded and the extensions listed; until then the verdict
  // stays false unless software was asked for.
  facts.x_display = true;
  for (int i = 0; i < count; ++i) {
    const std::string_view name(names[i]);
    if (name == "DRI3" || name == "DRI2") facts.server_direct = true;
    if (name == "NV-GLX") facts.vendor_glx = true;
  }
  // The names are only viewed, not copied, so the list is freed after the loop.
  if (names != nullptr) free_list(names);
  facts.remote = remote_display(display_string(display));
  facts.render_node = has_render_node("/dev/dri");
#endif
  return facts;
}

}  // namespace tumblex::host
