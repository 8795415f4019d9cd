// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/input_text.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "host/common/files/file_system.hpp"
#include "host/common/files/text_lines.hpp"

namespace tumblex::host {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

// Whole multiples of 1 MiB are given in MiB: 1048576 is "1 MiB", 1500000 is "1500000 bytes".
std::string size_text(std::uint64_t bytes) {
  if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

InputLines::~InputLines() {
  // Standard input is not ours to close.
  if (own_fd_) ::close(fd_);
}

bool InputLines::open(const std::string& path, std::string& error, std::uint64_t largest) {
  const bool standard = path == "-";
  fd_ = standard ? fileno(stdin) : files::open_to_read(path);
  own_fd_ = !standard && fd_ >= 0;
  largest_ = largest;
  struct stat st {};
  // Either call leaves its reason in errno, so one branch reports both.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    error = standard && errno == EBADF ? "it is closed" : std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "it is a folder";
    return false;
  }
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    error = ::isatty(fd_) ? "it is a terminal, not a file or a pipe" : "it is not a file or a pipe";
    return false;
  }
  // Only a regular file has a size to test in advance; a pipe's bytes are counted in fill().
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > largest) {
    error = "it is larger than " + size_text(largest);
    return false;
  }
  buffer_.resize(kBlock);
  return true;
}

// Makes room and reads once. True means more bytes or the end of the input (at_end_); false means
// error_ is set. It moves or reallocates the buffer, so the views that next() gave out are valid
// only until the following call.
bool InputLines::fill() {
  if (from_ > 0) {  // what is left of the buffer to its front
    std::memmove(buffer_.data(), buffer_.data() + from_, to_ - from_);
    to_ -= from_;
    from_ = 0;
  }
  // Still full after the move, so the whole buffer is one unfinished line. It doubles from 64 KiB
  // up to 2 MiB; a line that fills even that is refused.
  if (to_ == buffer_.size()) {
    if (buffer_.size() > kLongestInputLine) return too_long();
    buffer_.resize(buffer_.size() * 2);
  }
  for (;;) {
    const auto n = ::read(fd_, buffer_.data() + to_, static_cast<unsigned>(buffer_.size() - to_));
    // A signal interrupted the read before any byte came; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = std::strerror(errno);
      return false;
    }
    if (n == 0) {
      at_end_ = true;
      return true;
    }
    to_ += static_cast<std::size_t>(n);
    taken_ += static_cast<std::uint64_t>(n);
    // Also catches a regular file that has grown since open() looked at its size.
    if (taken_ > largest_) {
      error_ = "it is larger than " + size_text(largest_);
      return false;
    }
    return true;
  }
}

bool InputLines::next(std::string_view& line) {
  if (fd_ < 0 || failed()) return false;
  // Counted from from_, so it stays right when fill() moves the unread part. Without it a long
  // line would be searched from its start after every read.
  std::size_t searched = 0;  // of the unread part, before another fill
  for (;;) {
    // Taken afresh on each turn, since fill() may have moved the bytes.
    const char* begin = buffer_.data() + from_;
    const char* end = buffer_.data() + to_;
    const char* eol = std::find(begin + searched, end, '\n');
    // At the end of the input, a last line with no line break still counts as a line.
    if (eol != end || (at_end_ && begin != end)) {
      const auto length = static_cast<std::size_t>(eol - begin);
      // The line break is not counted, so a line of exactly the limit passes.
      if (length > kLongestInputLine) return too_long();
      const std::size_t size = length + (eol != end ? 1 : 0);
      raw_ = std::string_view(begin, size);
      from_ += size;
      ++number_;
      std::size_t pos = 0;
      line = cut_line(raw_, pos);
      return true;
    }
    if (at_end_) return false;
    searched = to_ - from_;
    if (!fill()) return false;
  }
}

bool InputLines::too_long() {
  // number_ counts the lines already given, so the one being read is the next.
  error_ =
      "line " + std::to_string(number_ + 1) + " is longer than " + size_text(kLongestInputLine);
  return false;
}

// Joins the raw lines, line breaks included, so `text` gains the input's exact bytes. They are
// appended: earlier content stays, and after a failed read the lines before it are there.
bool read_input_text(const std::string& path, std::string& text, std::string& error) {
  InputLines input;
  if (!input.open(path, error)) return false;
  std::string_view line;
  while (input.next(line)) text.append(input.raw());
  if (input.failed()) {
    error = input.error();
    return false;
  }
  return true;
}

}  // namespace tumblex::host
