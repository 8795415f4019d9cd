#include "app/run_video.hpp"

namespace tumblex::app {

struct VideoRun::Parts {};

VideoRun::VideoRun() = default;
VideoRun::~VideoRun() = default;

bool VideoRun::open(const Options&, const host::KeyScript&, std::string& error) {
  error = "this build of tumblex has no video export";
  return false;
}

device::Host& VideoRun::host(device::Host& inner) {
  return inner;
}

bool VideoRun::settle(const device::Machine&, std::string&) {
  return true;
}

bool VideoRun::close(std::string&) {
  return true;
}

}  // namespace tumblex::app
