// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <string>

#include "app/options.hpp"
#include "device/host.hpp"
#include "host/common/files/run_outputs.hpp"

namespace tumblex::app {

// A video of a headless run (--video), filmed as it goes: an output of its run.
class VideoRun final : public host::RunOutput {
 public:
  explicit VideoRun(const Options& options);
  ~VideoRun() override;

  void name_files(host::RunFiles& files) const override;
  // Checks the name and the picture size and starts the file under a temporary
  // name; its progress runs to the run's end (RunBeginning::end).
  bool open(const host::RunBeginning& beginning, std::string& error) override;
  // Films the run in front of `inner`.
  device::Host& host(device::Host& inner) override;
  // A video's failures are kept by its file and reported when it settles.
  bool failed() const override { return false; }
  std::string error() const override { return {}; }
  // Completes the file, still out of place.
  bool settle(const host::RunEnding& ending, std::string& error) override;
  bool finish(std::string& error) override;
  void discard() override;

 private:
  struct Parts;
  const Options& options_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tumblex::app
