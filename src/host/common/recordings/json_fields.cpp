// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/json_fields.hpp"

namespace tumblex::host {
namespace {

// Picks apart one-line JSON objects without copying: names and values come back as views into the
// caller's line and last only as long as that text. next_json_field does the walking, moving pos
// past one member a call with skip_string for the name and skip_value for the value, and
// json_field runs it from the start for each lookup. Values keep their quotes and escapes until
// json_string_bytes turns a string value into bytes.
bool skip_string(std::string_view s, std::size_t& i) {
  ++i;  // the opening quote
  while (i < s.size()) {
    if (s[i] == '\\') {
      // An escaped character goes with its backslash, so \" does not end the string. A backslash
      // as the last character moves i past the end, and the result is false.
      i += 2;
    } else if (s[i] == '"') {
      ++i;
      return true;
    } else {
      ++i;
    }
  }
  return false;
}

// Past one value: a string, a number or word, or an array or object of them.
bool skip_value(std::string_view s, std::size_t& i) {
  int depth = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      if (!skip_string(s, i)) return false;
    } else if (c == '[' || c == '{') {
      ++depth;
      ++i;
    } else if (c == ']' || c == '}') {
      // At depth 0 the bracket belongs to the object around the value and is left for the caller.
      if (depth == 0) return true;
      --depth;
      ++i;
    } else if (c == ',' && depth == 0) {
      return true;
    } else {
      ++i;
    }
  }
  return depth == 0;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool next_json_field(std::string_view line, std::size_t& pos, JsonField& field, bool& bad) {
  bad = false;
  if (pos == 0) {
    if (line.empty() || line[0] != '{') return !(bad = true);
    pos = 1;
    if (pos < line.size() && line[pos] == '}') return false;
  } else if (pos < line.size() && line[pos] == ',') {
    ++pos;
  } else {
    if (pos >= line.size() || line[pos] != '}') bad = true;
    return false;
  }
  if (pos >= line.size() || line[pos] != '"') return !(bad = true);
  const std::size_t name_from = pos + 1;
  if (!skip_string(line, pos) || pos >= line.size() || line[pos] != ':') return !(bad = true);
  // pos is at the colon, one past the closing quote. For {"n":5} name_from is 2 and pos is 4, so
  // the name is 4 - 1 - 2 = 1 character.
  field.name = line.substr(name_from, pos - 1 - name_from);
  const std::size_t value_from = ++pos;
  if (!skip_value(line, pos) || pos == value_from) return !(bad = true);
  field.value = line.substr(value_from, pos - value_from);
  return true;
}

// The first of two members with the same name wins, and text after it is not looked at. A line
// that goes bad before the name turns up gives the same empty view as a missing member.
std::string_view json_field(std::string_view line, std::string_view name) {
  std::size_t pos = 0;
  JsonField field;
  bool bad = false;
  while (next_json_field(line, pos, field, bad))
    if (field.name == name) return field.value;
  return {};
}

int json_string_bytes(std::string_view value, char* out, int cap) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return -1;
  int n = 0;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    char c = value[i];
    if (c == '\\') {
      if (++i + 1 >= value.size()) return -1;
      switch (value[i]) {
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case 'u': {
          // Keeps the four reads inside the value; a closing quote among them is refused by
          // hex_digit.
          if (i + 4 >= value.size()) return -1;
          int code = 0;
          for (int k = 1; k <= 4; ++k) {
            const int d = hex_digit(value[i + k]);
            if (d < 0) return -1;
            code = code * 16 + d;
          }
          if (code > 0xFF) return -1;
          c = static_cast<char>(code);
          i += 4;
          break;
        }
        default:
          c = value[i];  // \" \\ \/
      }
    }
    if (n == cap) return -1;
    out[n++] = c;
  }
  return n;
}

}  // namespace tumblex::host
