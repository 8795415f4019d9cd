// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tumblex::host {

// Timing records for the benchmarks, one line each with the monotonic real time:
// "renderer T NAME", "key T" (a press reached the host), "deliver T" (held
// presses went to the game), "frame T N" (frame N ended), "wait T WHAT" (a wait
// for a key began), "present T V" (a picture went to the screen at virtual time
// V, in timer periods). Off unless TUMBLEX_DESKTOP_LOG names a file. Written
// out as the program goes to sleep, a few times a second (a write a line cost
// the window a tenth of its time).
class TimingLog {
 public:
  TimingLog();
  ~TimingLog();
  TimingLog(const TimingLog&) = delete;
  TimingLog& operator=(const TimingLog&) = delete;

  bool on() const { return file_ != nullptr; }
  void event(const char* what);
  void event(const char* what, long long value);
  void event(const char* what, std::string_view text);
  // Before the program sleeps (at `now`, real seconds; `long_wait` for a key
  // with no deadline): what it logged is there to read, every tenth of a second
  // at least.
  void sleeps(double now, bool long_wait);

 private:
  static constexpr std::size_t kBuffer = 1 << 16;
  static constexpr double kFlushPeriod = 0.1;
  std::FILE* file_ = nullptr;
  double flushed_at_ = -1.0e9;
};

}  // namespace tumblex::host
