// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/quoted_text.hpp"

namespace tumblex::host {
namespace {

// The length of the printable UTF-8 character at s[0]; 0 when the byte is to be
// escaped (a control, a C1 control, or not UTF-8).
std::size_t printable_length(std::string_view s) {
  const auto at = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned lead = at(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t size = 0;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    if (lead == 0xC2) low = 0xA0;  // U+0080 to U+009F: C1 controls
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < size || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < size; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return size;
}

// Appends the text escaped; false when it was cut at `most` characters.
bool put_printable(std::string& out, std::string_view text, std::size_t most, bool quotes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++shown) {
    if (shown == most) return false;
    const char c = text[i];
    if (quotes && (c == '"' || c == '\\')) {
      out += '\\';
      out += c;
      ++i;
    } else if (const std::size_t n = printable_length(text.substr(i)); n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      const auto u = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
      ++i;
    }
  }
  return true;
}

}  // namespace

std::string printable_text(std::string_view text, std::size_t most) {
  std::string out;
  if (!put_printable(out, text, most, false)) out += "...";
  return out;
}

std::string quoted_text(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  const bool whole = put_printable(out, text, kShown, true);
  out += '"';
  if (!whole) out += "...";
  return out;
}

}  // namespace tumblex::host
