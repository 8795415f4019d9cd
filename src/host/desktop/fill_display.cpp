// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/fill_display.hpp"

#include <SDL_syswm.h>

#include "host/desktop/x11_library.hpp"

namespace tumblex::host {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The functions of libX11 this needs.
struct X11 {
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetWindowProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  using MoveResizeWindow = int (*)(Display*, ::Window, int, int, unsigned, unsigned);
  using DefaultRootWindow = ::Window (*)(Display*);
  using Flush = int (*)(Display*);

  X11Library library;
  // Null marks a function that was not found; ready() relies on it.
  InternAtom intern_atom = nullptr;
  GetWindowProperty get_window_property = nullptr;
  Free free = nullptr;
  MoveResizeWindow move_resize_window = nullptr;
  DefaultRootWindow default_root_window = nullptr;
  Flush flush = nullptr;

  // The results of load() are not looked at here, since ready() judges all six pointers together
  // before any is called.
  X11() {
    library.load(intern_atom, "XInternAtom");
    library.load(get_window_property, "XGetWindowProperty");
    library.load(free, "XFree");
    library.load(move_resize_window, "XMoveResizeWindow");
    library.load(default_root_window, "XDefaultRootWindow");
    library.load(flush, "XFlush");
  }
  bool ready() const {
    return intern_atom && get_window_property && free && move_resize_window &&
           default_root_window && flush;
  }
};

// A window manager that follows the desktop conventions names itself on the root window.
bool window_manager_runs(const X11& x, Display* display) {
  // False has the atom created when no client has used the name yet, so the query below gets a
  // valid atom and simply finds no property.
  const Atom check = x.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Asks for one 32-bit unit from offset 0, of whatever type: only the property's presence
  // matters, not its value.
  const int status =
      x.get_window_property(display, x.default_root_window(display), check, 0, 1, False,
                            AnyPropertyType, &type, &format, &count, &after, &data);
  // libX11 allocates this buffer and leaves it to the caller to free, even though the value goes
  // unused.
  if (data != nullptr) x.free(data);
  // A missing property also gives Success, but with a count of 0, so the status alone would report
  // a window manager where there is none.
  return status == Success && count > 0;
}

}  // namespace

void fill_display_without_window_manager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  const X11 x;
  if (!x.ready() || window_manager_runs(x, info.info.x11.display)) return;
  SDL_Rect bounds{};
  // The bounds are in desktop coordinates: a 1280x1024 display to the right of a 1920-wide one
  // gives x = 1920, so the position matters as much as the size. If the window's display index
  // cannot be had, it is negative, this call fails too and the window is left alone.
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
  x.move_resize_window(info.info.x11.display, info.info.x11.window, bounds.x, bounds.y,
                       static_cast<unsigned>(bounds.w), static_cast<unsigned>(bounds.h));
  // The move is only queued in libX11's buffer until something sends it; this does so now, without
  // waiting for the server's answer.
  x.flush(info.info.x11.display);
}

#else

void fill_display_without_window_manager(SDL_Window*) {}

#endif

}  // namespace tumblex::host
