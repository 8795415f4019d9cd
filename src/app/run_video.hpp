#pragma once
#include <memory>
#include <string>

#include "app/options.hpp"
#include "device/host.hpp"
#include "device/machine.hpp"
#include "host/common/recordings/key_script.hpp"

namespace tumblex::app {

// A video of a headless run, filmed as it goes.
class VideoRun {
 public:
  VideoRun();
  ~VideoRun();

  // Checks the output and the picture size, finds the run's length (for the
  // progress) and starts the file under a temporary name; false with a
  // one-line error. Nothing needs doing when there is no video.
  bool open(const Options& options, const host::KeyScript& script, std::string& error);
  // The host the machine talks to: `inner`, filmed once open.
  device::Host& host(device::Host& inner);
  // After the run: completes the file, still out of place.
  bool settle(const device::Machine& machine, std::string& error);
  // Puts it in place.
  bool close(std::string& error);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tumblex::app
