// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/run_video.hpp"

namespace tumblex::app {

// Left empty but complete: the destructor below destroys a unique_ptr to it, which needs the whole
// type.
struct VideoRun::Parts {};

VideoRun::VideoRun(const Options& options) : options_(options) {}
VideoRun::~VideoRun() = default;

void VideoRun::name_files(host::RunFiles& files) const {
  files.output(options_.video, "the video");
}

// Fails before looking at the name or the size; parts_ stays null, and the other methods do
// nothing.
bool VideoRun::open(const host::RunBeginning&, std::string& error) {
  error = "this build of tumblex has no video export";
  return false;
}

device::Host& VideoRun::host(device::Host& inner) {
  return inner;
}

bool VideoRun::settle(const host::RunEnding&, std::string&) {
  return true;
}

bool VideoRun::finish(std::string&) {
  return true;
}

void VideoRun::discard() {}

}  // namespace tumblex::app
