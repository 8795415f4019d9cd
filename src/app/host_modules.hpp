// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "app/options.hpp"
#include "device/host.hpp"
#include "host/common/files/run_outputs.hpp"

namespace tumblex::app {

// The window host and the video export are built as modules beside the program
// and opened only when used: a headless run, --help and --version then load none
// of the window's, the sound device's or the video codecs' libraries.
inline constexpr const char* kDesktopModule = "tumblex-desktop.so";
inline constexpr const char* kVideoModule = "tumblex-video.so";
// Raised whenever what crosses between the program and a module changes, so that
// a module of another build is refused.
inline constexpr int kHostModuleVersion = 2;

// Opens `file` beside the program or where it installs and returns its function
// `entry`; nullptr with a one-line error.
void* open_host_module(const char* file, const char* entry, std::string& error);
// Whether `file` is beside the program or where it installs.
bool host_module_installed(const char* file);

// What the video module gives the program: its VideoRun (a RunOutput), opened
// with the run's start and end as they are.
class VideoExportRun {
 public:
  virtual ~VideoExportRun() = default;
  virtual bool open(const Options& options, std::uint64_t start_tick, device::Time end,
                    std::string& error) = 0;
  virtual device::Host& host(device::Host& inner) = 0;
  virtual bool settle(const host::RunEnding& ending, std::string& error) = 0;
  virtual bool finish(std::string& error) = 0;
  virtual void discard() = 0;
};

}  // namespace tumblex::app

// The modules' entries; each returns nothing (-1, nullptr) for another version.
extern "C" {
int tumblex_run_desktop(const tumblex::app::Options* options, int version);
tumblex::app::VideoExportRun* tumblex_video_export_run(int version);
}
