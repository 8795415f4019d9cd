#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "device/display.hpp"

namespace tumblex::host {

// Pictures of a run: the screen at every wait for a key (NNNN-what.png) and at
// the end of chosen frames (NNNN-frame-F.png), numbered from 0001.
class Shots {
 public:
  // Checks that dir is a writable directory holding no pictures of an earlier run
  // (is_picture_name); false with a one-line error otherwise.
  bool open(const std::string& dir, std::vector<int> frames, std::string& error);
  bool on() const { return !dir_.empty(); }

  void wait_begins(const device::Display& display, std::string_view what);
  void frame_ends(const device::Display& display, int frame);
  // A picture that cannot be written stops the run (Halt, status 1); this says why.
  const std::string& error() const { return error_; }

 private:
  void write(const device::Display& display, std::string_view what);

  std::string dir_;
  std::vector<int> frames_;
  int count_ = 0;
  std::string error_;
};

// NNNN-what.png: the name of one of the run's pictures.
bool is_picture_name(std::string_view name);

// Parses "1,50,200" into frame numbers; false on anything else.
bool parse_frame_list(std::string_view text, std::vector<int>& frames);

}  // namespace tumblex::host
