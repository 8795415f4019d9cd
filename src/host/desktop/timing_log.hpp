#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tumblex::host {

// Timing records for the benchmarks, one line each with the monotonic real time:
// "renderer T NAME", "key T" (a press reached the host), "deliver T" (held
// presses went to the game), "frame T N" (frame N ended), "wait T WHAT" (a wait
// for a key began), "present T V" (a picture went to the screen at virtual time
// V, in timer periods). Off unless TUMBLEX_DESKTOP_LOG names a file.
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

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace tumblex::host
