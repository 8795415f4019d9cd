#include "device/trace.hpp"

#include <charconv>

namespace tumblex::device {

void Trace::put(std::string_view s) {
  for (char c : s) put(c);
}

void Trace::put(char c) {
  if (size_ < line_.size()) line_[size_++] = c;
}

void Trace::put_name(std::string_view name) {
  put(',');
  put('"');
  put(name);
  put("\":");
}

void Trace::put_float(float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void Trace::put_string(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  put('"');
  for (char ch : s) {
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
      put(short_escape);
    } else if (c < 0x20 || c >= 0x80) {
      put("\\u00");
      put(kHex[c >> 4]);
      put(kHex[c & 15]);
    } else {
      put(ch);
    }
  }
  put('"');
}

Trace& Trace::begin(std::string_view ev) {
  size_ = 0;
  put("{\"ev\":");
  put_string(ev);
  return *this;
}

Trace& Trace::field(std::string_view name, long long value) {
  put_name(name);
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  return *this;
}

Trace& Trace::field(std::string_view name, float value) {
  put_name(name);
  put_float(value);
  return *this;
}

Trace& Trace::field(std::string_view name, std::string_view text) {
  put_name(name);
  put_string(text);
  return *this;
}

Trace& Trace::begin_pairs(std::string_view name) {
  put_name(name);
  put('[');
  first_pair_ = true;
  return *this;
}

Trace& Trace::pair(float x, float y) {
  if (!first_pair_) put(',');
  first_pair_ = false;
  put('[');
  put_float(x);
  put(',');
  put_float(y);
  put(']');
  return *this;
}

Trace& Trace::end_pairs() {
  put(']');
  return *this;
}

void Trace::end() {
  put('}');
  if (sink_ != nullptr) sink_->write_line(std::string_view(line_.data(), size_));
  size_ = 0;
}

}  // namespace tumblex::device
