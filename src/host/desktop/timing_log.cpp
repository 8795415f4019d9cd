#include "host/desktop/timing_log.hpp"

#include <cmath>
#include <cstdlib>

#include "host/desktop/real_clock.hpp"

namespace tumblex::host {

TimingLog::TimingLog() {
  if (const char* path = std::getenv("TUMBLEX_DESKTOP_LOG"); path != nullptr && *path != '\0') {
    file_ = std::fopen(path, "wb");
    if (file_ == nullptr)
      std::fprintf(stderr, "tumblex: cannot write the timing log %s\n", path);
    else
      std::setvbuf(file_, nullptr, _IOFBF, kBuffer);
  }
}

TimingLog::~TimingLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void TimingLog::sleeps(double now, bool long_wait) {
  if (file_ == nullptr || (!long_wait && now - flushed_at_ < kFlushPeriod)) return;
  std::fflush(file_);
  flushed_at_ = now;
}

namespace {

// The time as "%.6f" writes it, without the cost of formatting a double.
struct Stamp {
  long long seconds;
  long long micros;
};

Stamp now_stamp() {
  const long long us = std::llround(real_seconds() * 1e6);
  return {us / 1000000, us % 1000000};
}

}  // namespace

void TimingLog::event(const char* what) {
  if (file_ == nullptr) return;
  const Stamp t = now_stamp();
  std::fprintf(file_, "%s %lld.%06lld\n", what, t.seconds, t.micros);
}

void TimingLog::event(const char* what, long long value) {
  if (file_ == nullptr) return;
  const Stamp t = now_stamp();
  std::fprintf(file_, "%s %lld.%06lld %lld\n", what, t.seconds, t.micros, value);
}

void TimingLog::event(const char* what, std::string_view text) {
  if (file_ == nullptr) return;
  const Stamp t = now_stamp();
  std::fprintf(file_, "%s %lld.%06lld %.*s\n", what, t.seconds, t.micros,
               static_cast<int>(text.size()), text.data());
}

}  // namespace tumblex::host
