// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

#include "device/display.hpp"
#include "device/virtual_time.hpp"

namespace tumblex::host {

// Where a file of pictures, each with its own time (variable frame rate), gets
// them: a picture and the span it is shown, in the file's units.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  virtual void picture(const device::Pixels& pixels, std::int64_t at, std::int64_t length) = 0;
};

// When a new picture starts and for how long it is shown, for any output made of
// pictures of the run (a video). The screen a player would see is shown whenever
// virtual time moves or a wait for a key begins; each different picture lasts from
// then until the next one. The file counts time in its own units (1193182 a second
// counts every timer period); two pictures within one unit keep only the later.
class PictureTimeline {
 public:
  // `origin`: the virtual time of the file's start.
  PictureTimeline(PictureSink& sink, device::Time origin, std::int64_t units_per_second);

  // The screen as shown at `at` (never before the last call's time). A picture is
  // handed to the sink when the next different one starts, so its length is known.
  void shown(const device::Display& display, device::Time at);
  // Nothing more is shown: the last picture lasts until `until` (at least one unit).
  void end(device::Time until);

  // Virtual time in the file's units, to the nearest (a half away from zero).
  std::int64_t units(device::Time at) const;
  // How many pictures went to the sink.
  long long pictures() const { return pictures_; }

 private:
  void hand_over(std::int64_t until);

  PictureSink& sink_;
  device::Time origin_;
  std::int64_t units_per_second_;
  bool have_ = false;
  std::uint64_t revision_ = 0;
  device::Pixels latest_{};     // the picture shown since latest_at_
  std::int64_t latest_at_ = 0;  // in the file's units
  long long pictures_ = 0;
};

}  // namespace tumblex::host
