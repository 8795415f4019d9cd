// SPDX-License-Identifier: GPL-2.0-or-later
// VideoRun of a program whose video export is a module.
#include <memory>

#include "app/host_modules.hpp"
#include "app/run_video.hpp"

namespace tumblex::app {

// Forwards the video output of a run to an object made by a module that is loaded only when the
// video is opened. open() checks that the module is installed, looks up its maker and passes it
// the version number. Only a run that has opened is kept in parts_; without one, host() returns
// the inner host and settle() and finish() succeed.
struct VideoRun::Parts {
  std::unique_ptr<VideoExportRun> run;  // made by the module, which hands it over
};

VideoRun::VideoRun(const Options& options) : options_(options) {}
VideoRun::~VideoRun() = default;

#ifndef TUMBLEX_VIDEO_PACKAGE
#define TUMBLEX_VIDEO_PACKAGE "tumblex-video"
#endif

void VideoRun::name_files(host::RunFiles& files) const {
  files.output(options_.video, "the video");
}

bool VideoRun::open(const host::RunBeginning& beginning, std::string& error) {
  // Packaged, the video export comes on its own with the libraries it needs.
  if (!host_module_installed(kVideoModule)) {
    error =
        "--video needs the video export, which is not installed: install the "
        "package " TUMBLEX_VIDEO_PACKAGE;
    return false;
  }
  const auto make = reinterpret_cast<decltype(&tumblex_video_export_run)>(
      open_host_module(kVideoModule, "tumblex_video_export_run", error));
  if (make == nullptr) {
    // The loader's reason is still in error here and ends up behind the prefix.
    error = "cannot open the video export: " + error;
    return false;
  }
  // Held locally at first, so that a return on failure leaves parts_ as it was.
  auto parts = std::make_unique<Parts>();
  parts->run.reset(make(kHostModuleVersion));
  if (parts->run == nullptr) {
    error = std::string("cannot open the video export: ") + kVideoModule + " is of another build";
    return false;
  }
  if (!parts->run->open(options_, beginning.start_tick, beginning.end(), error)) return false;
  parts_ = std::move(parts);
  return true;
}

device::Host& VideoRun::host(device::Host& inner) {
  return parts_ != nullptr ? parts_->run->host(inner) : inner;
}

bool VideoRun::settle(const host::RunEnding& ending, std::string& error) {
  return parts_ == nullptr || parts_->run->settle(ending, error);
}

bool VideoRun::finish(std::string& error) {
  return parts_ == nullptr || parts_->run->finish(error);
}

void VideoRun::discard() {
  if (parts_ != nullptr) parts_->run->discard();
}

}  // namespace tumblex::app
