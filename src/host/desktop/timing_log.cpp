#include "host/desktop/timing_log.hpp"

#include <cstdlib>

#include "host/desktop/real_clock.hpp"

namespace tumblex::host {
namespace {

// The log is read as it grows: by the line, or unbuffered where the C library
// has no line buffering (Windows).
#ifdef _WIN32
constexpr int kLogBuffering = _IONBF;
#else
constexpr int kLogBuffering = _IOLBF;
#endif

}  // namespace

TimingLog::TimingLog() {
  if (const char* path = std::getenv("TUMBLEX_DESKTOP_LOG"); path != nullptr && *path != '\0') {
    file_ = std::fopen(path, "wb");
    if (file_ == nullptr)
      std::fprintf(stderr, "tumblex: cannot write the timing log %s\n", path);
    else
      std::setvbuf(file_, nullptr, kLogBuffering, 0);
  }
}

TimingLog::~TimingLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void TimingLog::event(const char* what) {
  if (file_ != nullptr) std::fprintf(file_, "%s %.6f\n", what, real_seconds());
}

void TimingLog::event(const char* what, long long value) {
  if (file_ != nullptr) std::fprintf(file_, "%s %.6f %lld\n", what, real_seconds(), value);
}

void TimingLog::event(const char* what, std::string_view text) {
  if (file_ != nullptr)
    std::fprintf(file_, "%s %.6f %.*s\n", what, real_seconds(), static_cast<int>(text.size()),
                 text.data());
}

}  // namespace tumblex::host
