// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

namespace tumblex::host {

// libX11, taken as SDL takes it: opened at run time, so the program has no link
// to it (and needs it only on an X display). Functions are looked up by name.
class X11Library {
 public:
  X11Library() : handle_(SDL_LoadObject("libX11.so.6")) {}
  ~X11Library() {
    if (handle_ != nullptr) SDL_UnloadObject(handle_);
  }
  X11Library(const X11Library&) = delete;
  X11Library& operator=(const X11Library&) = delete;

  // Sets f to the function called `name`, or to null; true when found.
  template <typename F>
  bool load(F& f, const char* name) const {
    f = handle_ != nullptr ? reinterpret_cast<F>(SDL_LoadFunction(handle_, name)) : nullptr;
    return f != nullptr;
  }

 private:
  void* handle_;
};

}  // namespace tumblex::host
