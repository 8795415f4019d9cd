// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/video/progress_meter.hpp"

#include <algorithm>

namespace tumblex::host {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedraw = std::chrono::milliseconds(100);

void clock_text(char* out, std::size_t size, double seconds) {
  // Fractions of a second are dropped: 125.9 gives 2:05.
  const auto s = static_cast<long long>(seconds);
  std::snprintf(out, size, "%lld:%02lld", s / 60, s % 60);
}

}  // namespace

// A length of at least one unit keeps the division in `at` defined, and setting drawn_ one
// interval back lets the first call draw at once.
ProgressMeter::ProgressMeter(std::FILE* out, bool terminal, device::Time from, device::Time to)
    : out_(out),
      terminal_(terminal),
      from_(from),
      length_(std::max<device::Time>(to, from + 1) - from),
      started_(std::chrono::steady_clock::now()),
      drawn_(started_ - kRedraw) {}

void ProgressMeter::at(device::Time now) {
  // Held within 0 and length_, so a time outside the range still gives a per mille from 0 to 1000.
  const device::Time done = std::min(now > from_ ? now - from_ : 0, length_);
  const int per_mille = static_cast<int>(done * 1000 / length_);
  if (terminal_) {
    if (per_mille == shown_) return;
    const auto t = std::chrono::steady_clock::now();
    // shown_ stays as it was when a redraw comes too soon, so a later call with the same value can
    // still draw it.
    if (t - drawn_ < kRedraw) return;
    drawn_ = t;
    shown_ = per_mille;
    draw(per_mille);
  } else if (per_mille / 100 > std::max(shown_, 0) && per_mille < 1000) {
    // At 257 per mille this keeps 2, and the next line waits for 300. The starting -1 counts as 0,
    // so nothing is printed before the first tenth; the full 1000 is left to done().
    shown_ = per_mille / 100;
    draw(per_mille);
  }
}

void ProgressMeter::done() {
  draw(1000);
  if (terminal_) std::fputc('\n', out_);
  std::fflush(out_);
}

void ProgressMeter::draw(int per_mille) {
  const double video = static_cast<double>(length_) / device::kPeriodsPerSecond;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  char position[16], length[16];
  clock_text(position, sizeof position, video * per_mille / 1000.0);
  clock_text(length, sizeof length, video);
  const double speed = elapsed > 0 ? video * per_mille / 1000.0 / elapsed : 0.0;
  if (terminal_) {
    char bar[kBarWidth + 1];
    const int full = per_mille * kBarWidth / 1000;
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < full ? '#' : '-';
    bar[kBarWidth] = '\0';
    std::fprintf(out_, "\rvideo [%s] %3d%%  %s / %s  %.0fx ", bar, per_mille / 10, position, length,
                 speed);
  } else {
    std::fprintf(out_, "tumblex: video %d%% (%s of %s, %.0fx real time)\n", per_mille / 10,
                 position, length, speed);
  }
  std::fflush(out_);
}

}  // namespace tumblex::host
