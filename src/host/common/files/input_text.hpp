// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tumblex::host {

// The most a reader of ours takes of an input it holds whole (a key script, a
// recording): 512 MiB, some 20 million presses at the longest lines a recording
// has. A larger file is refused before it is read, a pipe when it gets there.
constexpr std::uint64_t kLargestInputText = std::uint64_t{512} << 20;
// The longest line of any input (a trace's records are about 1 KB at most).
constexpr std::size_t kLongestInputLine = std::size_t{1} << 20;

// A regular file or a pipe ("-": standard input) read a block at a time, as lines
// (cut as TextLines cuts them). Anything else, a failed read, a line longer than
// kLongestInputLine or more than `largest` bytes ends it with the reason.
class InputLines {
 public:
  InputLines() = default;
  InputLines(const InputLines&) = delete;
  InputLines& operator=(const InputLines&) = delete;
  ~InputLines();

  // False with the reason in `error` ("it is a folder").
  bool open(const std::string& path, std::string& error, std::uint64_t largest = kLargestInputText);
  // The next line and true; false at the end, or when reading failed (failed()).
  bool next(std::string_view& line);
  // The line last given as it was read, its line break included.
  std::string_view raw() const { return raw_; }
  // The number of the line last given, from 1.
  std::uint64_t number() const { return number_; }
  bool failed() const { return !error_.empty(); }
  // Why reading failed: "line 7 is longer than 1 MiB".
  const std::string& error() const { return error_; }

 private:
  bool fill();
  bool too_long();

  int fd_ = -1;
  bool own_fd_ = false;
  std::uint64_t largest_ = 0;
  std::uint64_t taken_ = 0;  // bytes read
  bool at_end_ = false;
  std::vector<char> buffer_;
  std::size_t from_ = 0;  // the unread part of the buffer
  std::size_t to_ = 0;
  std::string_view raw_;
  std::uint64_t number_ = 0;
  std::string error_;
};

// Reads a regular file or a pipe whole into `text`, as InputLines reads it; false
// with the reason in `error`.
bool read_input_text(const std::string& path, std::string& text, std::string& error);

}  // namespace tumblex::host
