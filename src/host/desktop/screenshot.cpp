// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/screenshot.hpp"

#include <unistd.h>

#include <cstdio>

#include "device/palette.hpp"
#include "host/common/pictures/png_image.hpp"
#include "host/desktop/local_time.hpp"

namespace tumblex::host {

// Names a screenshot after the local time and writes the picture there as an indexed PNG.
// save_screenshot takes the working directory and the present moment, has screenshot_path find a
// free name, and reports the outcome on standard error.
std::string screenshot_path(const std::string& dir, std::time_t when) {
  const std::tm local = local_time(when);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The working directory comes with the system's own separators: one kind throughout.
#ifdef _WIN32
  constexpr const char* kSeparator = "\\";
#else
  constexpr const char* kSeparator = "/";
#endif
  // An empty `dir` gives a bare file name, without a leading separator that would point at the
  // root.
  const std::string base = (dir.empty() ? std::string() : dir + kSeparator) + "tumblex-" + stamp;
  std::string path = base + ".png";
  // Names are tried until one does not exist: the second shot within a second gets -2, the third
  // -3.
  for (int n = 2; access(path.c_str(), F_OK) == 0; ++n)
    path = base + "-" + std::to_string(n) + ".png";
  return path;
}

void save_screenshot(const device::Pixels& pixels) {
  char cwd[4096];
  // If the directory cannot be read or does not fit the buffer, "." still names it.
  const std::string dir = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
  const std::string path = screenshot_path(dir, std::time(nullptr));
  std::string error;
  if (save_indexed_png(path, pixels, device::default_palette(), error))
    std::fprintf(stderr, "tumblex: screenshot saved as %s\n", path.c_str());
  else
    std::fprintf(stderr, "tumblex: %s\n", error.c_str());
}

}  // namespace tumblex::host
