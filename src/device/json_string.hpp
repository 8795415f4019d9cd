// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string_view>

namespace tumblex::device {

// Writes `text` as a JSON string, quotes included, a piece at a time through
// `put(std::string_view)`: the trace's records and every other JSON text the
// program writes. Bytes below 0x20 and from 0x80 are \u00XX (each byte a
// character), so that any byte reads back as itself.
template <typename Put>
void put_json_string(std::string_view text, Put&& put) {
  static constexpr char kHex[] = "0123456789abcdef";
  put(std::string_view("\"", 1));
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const char* short_escape = c == '"'    ? "\\\""
                               : c == '\\' ? "\\\\"
                               : c == '\b' ? "\\b"
                               : c == '\f' ? "\\f"
                               : c == '\n' ? "\\n"
                               : c == '\r' ? "\\r"
                               : c == '\t' ? "\\t"
                                           : nullptr;
    if (short_escape != nullptr) {
      put(std::string_view(short_escape, 2));
    } else if (c < 0x20 || c >= 0x80) {
      const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      put(std::string_view(escape, sizeof escape));
    } else {
      put(std::string_view(&ch, 1));
    }
  }
  put(std::string_view("\"", 1));
}

}  // namespace tumblex::device
