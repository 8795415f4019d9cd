// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/trace.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "device/bit_cast.hpp"
#include "device/float_chars.hpp"
#include "device/json_string.hpp"

namespace tumblex::device {
namespace {

// Field names are a few letters: a loop beats a library call.
bool same_text(const char* kept, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (kept[i] != name[i]) return false;
  return true;
}

// The shortest texts of singles, as float_chars writes them, kept by value in a
// table of each thread: the frame's positions pass through the same values game
// after game, and finding the shortest text costs hundreds of instructions.
struct FloatText {
  std::uint32_t bits;
  std::uint8_t size;  // 0: empty
  char text[11];
};
constexpr int kFloatTextBits = 12;
thread_local std::array<FloatText, std::size_t{1} << kFloatTextBits> float_texts;

// Writes v into out (32 chars) and returns the length.
std::size_t float_text(float v, char* out) {
  const auto bits = device::bit_cast<std::uint32_t>(v);
  FloatText& kept = float_texts[(bits * 0x9E3779B1u) >> (32 - kFloatTextBits)];
  if (kept.size != 0 && kept.bits == bits) {
    std::memcpy(out, kept.text, sizeof kept.text);
    return kept.size;
  }
  const auto size = static_cast<std::size_t>(float_chars(out, out + 32, v).ptr - out);
  if (size <= sizeof kept.text) {
    kept.bits = bits;
    kept.size = static_cast<std::uint8_t>(size);
    std::memcpy(kept.text, out, size);
  }
  return size;
}

}  // namespace

void Trace::put(std::string_view s) {
  const std::size_t n = std::min(s.size(), line_.size() - size_);
  std::memcpy(line_.data() + size_, s.data(), n);
  size_ += n;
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
  put(std::string_view(buffer, float_text(v, buffer)));
}

void Trace::put_string(std::string_view s) {
  put_json_string(s, [this](std::string_view piece) { put(piece); });
}

void Trace::note_field(std::size_t name_size) {
  if (record_sink_ != nullptr && field_ < places_.size())
    places_[field_] = {static_cast<std::uint16_t>(size_), static_cast<std::uint16_t>(name_size)};
}

Trace& Trace::begin(std::string_view ev) {
  size_ = 0;
  field_ = 0;
  put("{\"ev\":");
  put_string(ev);
  ev_end_ = size_;
  return *this;
}

namespace {

// A number's digits at `out` (32 bytes of room); returns their count.
std::size_t put_digits(char* out, std::uint8_t kind, long long whole, float single) {
  return kind == 1 ? static_cast<std::size_t>(std::to_chars(out, out + 32, whole).ptr - out)
                   : float_text(single, out);
}

}  // namespace

void Trace::put_number(std::string_view name, std::uint8_t kind, std::uint64_t bits,
                       long long whole, float single) {
  note_field(name.size());
  KeptField* kept = field_ < kKeptFields ? &kept_[field_] : nullptr;
  ++field_;
  // The same name as the text kept at this place.
  const bool same_name = kept != nullptr && kept->kind != 0 && kept->name_size == name.size() &&
                         same_text(kept->text + 2, name);
  const bool room = line_.size() - size_ >= 2 * sizeof kept->text;  // for fixed-size copies
  if (same_name && kept->kind == kind && kept->bits == bits) {
    if (room) {  // one fixed-size copy
      std::memcpy(line_.data() + size_, kept->text, sizeof kept->text);
      size_ += kept->size;
    } else {
      put(std::string_view(kept->text, kept->size));
    }
    return;
  }
  const std::size_t from = size_;
  const std::size_t head = name.size() + 4;  // ,"name":
  if (same_name && room) {
    // The kept name (one fixed-size copy; what lies past it is written over or
    // never read), the digits written in place, and again into the kept text:
    // nothing just stored is read back, which would wait for the stores.
    char* at = line_.data() + from;
    std::memcpy(at, kept->text, sizeof kept->text);
    const std::size_t digits = put_digits(at + head, kind, whole, single);
    size_ += head + digits;
    put_digits(kept->text + head, kind, whole, single);
    kept->size = static_cast<std::uint8_t>(head + digits);
    kept->bits = bits;
    kept->kind = kind;
    return;
  }
  put_name(name);
  char buffer[32];
  const std::size_t digits = put_digits(buffer, kind, whole, single);
  put(std::string_view(buffer, digits));
  if (kept == nullptr) return;
  // A record cut short by the end of the buffer is not kept; the kept text
  // leaves room for any number's digits after the name.
  const std::size_t size = size_ - from;
  if (size != head + digits || head + 32 > sizeof kept->text) {
    kept->kind = 0;
    return;
  }
  std::memcpy(kept->text, line_.data() + from, size);
  kept->size = static_cast<std::uint8_t>(size);
  kept->name_size = static_cast<std::uint8_t>(name.size());
  kept->bits = bits;
  kept->kind = kind;
}

Trace& Trace::field(std::string_view name, long long value) {
  put_number(name, 1, static_cast<std::uint64_t>(value), value, 0);
  return *this;
}

Trace& Trace::field(std::string_view name, float value) {
  put_number(name, 2, device::bit_cast<std::uint32_t>(value), 0, value);
  return *this;
}

Trace& Trace::field(std::string_view name, std::string_view text) {
  note_field(name.size());
  ++field_;
  put_name(name);
  put_string(text);
  return *this;
}

Trace& Trace::begin_pairs(std::string_view name) {
  note_field(name.size());
  ++field_;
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
  const std::size_t body = size_;  // where the last field ends
  put('}');
  const std::string_view line(line_.data(), size_);
  if (sink_ != nullptr) {
    sink_->write_line(line);
  } else if (record_sink_ != nullptr) {
    TraceRecord record;
    record.line_ = line;
    record.ev_ = line.substr(7, ev_end_ - 8);
    record.places_ = places_.data();
    record.count_ = std::min(field_, kRecordFields);
    record.noted_ = std::min(field_, places_.size());
    record.body_ = body;
    record_sink_->write_record(record);
  }
  size_ = 0;
}

}  // namespace tumblex::device
