// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/pictures/picture_timeline.hpp"

#include <algorithm>

namespace tumblex::host {

PictureTimeline::PictureTimeline(PictureSink& sink, device::Time origin,
                                 std::int64_t units_per_second)
    : sink_(sink), origin_(origin), units_per_second_(units_per_second) {}

std::int64_t PictureTimeline::units(device::Time at) const {
  const auto periods = static_cast<std::int64_t>(at - origin_);
  const std::int64_t second = device::kPeriodsPerSecond;
  // In whole seconds and the rest, so that no product overflows.
  return periods / second * units_per_second_ +
         (periods % second * units_per_second_ + second / 2) / second;
}

void PictureTimeline::shown(const device::Display& display, device::Time at) {
  if (have_ && display.revision() == revision_) return;
  revision_ = display.revision();
  if (have_ && display.pixels() == latest_) return;  // drawn again the same
  const std::int64_t t = units(at);
  if (have_ && t > latest_at_) {
    hand_over(t);
    latest_at_ = t;
  }
  // The first picture is the one shown from the start.
  have_ = true;
  latest_ = display.pixels();
}

void PictureTimeline::end(device::Time until) {
  if (have_) hand_over(std::max(units(until), latest_at_ + 1));
}

void PictureTimeline::hand_over(std::int64_t until) {
  sink_.picture(latest_, latest_at_, until - latest_at_);
  ++pictures_;
}

}  // namespace tumblex::host
