// The entry of the window host module (tumblex-desktop.so): the program opens it
// only when a window is to be opened (open_desktop_module.cpp).
#include "app/desktop_module.hpp"
#include "app/run_desktop.hpp"

extern "C" __attribute__((visibility("default"))) int tumblex_run_desktop(
    const tumblex::app::Options* options, int module_version) {
  if (module_version != tumblex::app::kDesktopModuleVersion) return -1;
  return tumblex::app::run_desktop(*options);
}
