// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tumblex::host {

// The one way our readers cut a text into lines: at each LF, a CR before it
// dropped; the last line needs no break. `pos` moves past the line and its break.
inline std::string_view cut_line(std::string_view text, std::size_t& pos) {
  std::size_t eol = text.find('\n', pos);
  if (eol == std::string_view::npos) eol = text.size();
  std::string_view line = text.substr(pos, eol - pos);
  pos = eol < text.size() ? eol + 1 : eol;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The lines of a text in memory, one at a time.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  // The next line, and true; false after the last.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    line = cut_line(text_, pos_);
    ++number_;
    return true;
  }
  // The number of the line last given, from 1.
  std::uint64_t number() const { return number_; }
  // Where the next line starts: the line last given with its break is the text
  // between the position before next() and the one after.
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint64_t number_ = 0;
};

// A UTF-8 byte-order mark, as old editors put at the start of a text file;
// our readers take a file with one as the same file without.
inline std::string_view without_byte_order_mark(std::string_view first_line) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (first_line.starts_with(kMark)) first_line.remove_prefix(kMark.size());
  return first_line;
}

}  // namespace tumblex::host
