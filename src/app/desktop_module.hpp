#pragma once

namespace tumblex::app {

// The window host is built as a module beside the program: headless runs, --help
// and --version then load none of the window's or the sound device's libraries.
inline constexpr const char* kDesktopModuleFile = "tumblex-desktop.so";
inline constexpr const char* kDesktopModuleEntry = "tumblex_run_desktop";
// Raised whenever Options or the entry change, so that a stale module is refused.
inline constexpr int kDesktopModuleVersion = 1;

}  // namespace tumblex::app
