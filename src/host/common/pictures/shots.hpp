// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/display.hpp"
#include "host/common/files/output_folder.hpp"
#include "host/common/files/run_outputs.hpp"
#include "host/common/run/forwarding_host.hpp"

namespace tumblex::host {

// Pictures of a run (--shots DIR), an output of its run: the screen at every wait
// for a key (NNNN-what.png) and at the end of chosen frames (NNNN-frame-F.png),
// numbered from 0001. They go into DIR together when the run's outputs are put
// in place (OutputFolder), or not at all. A picture that cannot be written stops
// the run (Halt, status 1); error() says why.
class Shots final : public RunOutput {
 public:
  Shots(std::string dir, std::vector<int> frames);

  // DIR is a writable folder holding no pictures of an earlier run (is_picture_name).
  bool check(std::string& error) const override;
  bool open(const RunBeginning& beginning, std::string& error) override;
  bool on() const { return folder_.on(); }
  // Pictures the screen at the waits and frames that pass through it.
  device::Host& host(device::Host& inner) override { return camera_.emplace(inner, *this); }

  void wait_begins(const device::Display& display, std::string_view what);
  void frame_ends(const device::Display& display, int frame);

  bool failed() const override { return !error_.empty(); }
  std::string error() const override { return error_; }
  bool settle(const RunEnding&, std::string& error) override;
  bool finish(std::string& error) override { return folder_.finish(error); }
  void discard() override { folder_.discard(); }

 private:
  class Camera final : public ForwardingHost {
   public:
    Camera(device::Host& inner, Shots& shots) : ForwardingHost(inner), shots_(shots) {}
    void wait_begins(device::Machine& machine, std::string_view what) override;
    void frame_ends(device::Machine& machine, int frame) override;

   private:
    Shots& shots_;
  };

  void write(const device::Display& display, std::string_view what);

  std::string dir_;
  std::vector<int> frames_;
  OutputFolder folder_;
  std::optional<Camera> camera_;
  int count_ = 0;
  std::string error_;
};

// NNNN-what.png: the name of one of the run's pictures.
bool is_picture_name(std::string_view name);

// Parses "1,50,200" into frame numbers; false on anything else.
bool parse_frame_list(std::string_view text, std::vector<int>& frames);

}  // namespace tumblex::host
