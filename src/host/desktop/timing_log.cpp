// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/timing_log.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/desktop/real_clock.hpp"

namespace tumblex::host {

// Writes timestamped lines to a file named by the environment, each put together in a fixed buffer
// and handed to stdio in one call. With no file open, events and sleeps() return at once. Lines
// gather in the stdio buffer until it fills, sleeps() flushes it or the destructor closes the
// file.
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
  // A long wait flushes whatever the time, since the next call may be far off; other sleeps flush
  // once the period has passed.
  if (file_ == nullptr || (!long_wait && now - flushed_at_ < kFlushPeriod)) return;
  std::fflush(file_);
  flushed_at_ = now;
}

namespace {

// A line as "%s %.6f[ %s]" writes it, put together by hand: formatting through
// printf cost the window more than the rest of its log.
class Line {
 public:
  explicit Line(const char* what) {
    add(what);
    // Rounded to whole microseconds before the split, so a carry reaches the seconds: 1.9999996 s
    // becomes 2000000 and prints as 2.000000.
    const long long us = std::llround(real_seconds() * 1e6);
    put(' ');
    number(us / 1000000);
    put('.');
    char digits[8];
    // Adding 1000000 keeps the leading zeros: 42 us becomes 1000042, and dropping its first digit
    // leaves 000042.
    const auto end = std::to_chars(digits, digits + sizeof digits, 1000000 + us % 1000000).ptr;
    add(std::string_view(digits + 1, static_cast<std::size_t>(end - digits - 1)));
  }
  void number(long long v) {
    size_ = static_cast<std::size_t>(std::to_chars(text_ + size_, text_ + kRoom, v).ptr - text_);
  }
  void add(std::string_view s) {
    const std::size_t n = std::min(s.size(), kRoom - size_);
    std::memcpy(text_ + size_, s.data(), n);
    size_ += n;
  }
  void put(char c) {
    if (size_ < kRoom) text_[size_++] = c;
  }
  void write(std::FILE* file) {
    text_[size_++] = '\n';
    std::fwrite(text_, 1, size_, file);
  }

 private:
  static constexpr std::size_t kRoom = 255;  // the line's end always fits after
  char text_[kRoom + 1];
  std::size_t size_ = 0;
};

}  // namespace

void TimingLog::event(const char* what) {
  if (file_ == nullptr) return;
  Line(what).write(file_);
}

void TimingLog::event(const char* what, long long value) {
  if (file_ == nullptr) return;
  Line line(what);
  line.put(' ');
  line.number(value);
  line.write(file_);
}

void TimingLog::event(const char* what, std::string_view text) {
  if (file_ == nullptr) return;
  Line line(what);
  line.put(' ');
  line.add(text);
  line.write(file_);
}

}  // namespace tumblex::host
