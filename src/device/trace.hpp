// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tumblex::device {

// Where finished trace lines go (a file, memory, nowhere).
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // One JSON object, without the line end.
  virtual void write_line(std::string_view line) = 0;
};

// One field of a record as it is written: views of the record's line.
struct TraceField {
  std::string_view name;
  std::string_view text;  // the value as written: a number's digits, a string in its quotes
};

// A record as it is written, for a sink that makes something of its values
// (a recording's claims) without reading its text again. Its views are of the
// trace's own buffer, good until the call that hands the record returns; its
// fields are found where the trace noted them as it wrote them.
class TraceRecord {
 public:
  std::string_view line() const { return line_; }  // one JSON object, without the line end
  std::string_view ev() const { return ev_; }      // what it records, without its quotes
  std::size_t size() const { return count_; }      // its fields (the first kRecordFields)
  TraceField field(std::size_t i) const;
  std::size_t name_size(std::size_t i) const { return places_[i].name_size; }
  // The place of the field called `name`, looked for first at `hint` (where
  // it stood in a record like it); size() when there is none.
  std::size_t find(std::string_view name, std::size_t hint = 0) const;

 private:
  friend class Trace;
  struct Place {  // where a field begins in the line (its comma), and its name's length
    std::uint16_t from;
    std::uint16_t name_size;
  };
  std::string_view line_, ev_;
  const Place* places_ = nullptr;
  std::size_t count_ = 0;  // fields listed
  std::size_t noted_ = 0;  // places noted: one more than count_ when a field follows
  std::size_t body_ = 0;   // where the last field ends
};

inline TraceField TraceRecord::field(std::size_t i) const {
  // `,"name":value` up to the next field (a line cut short by the end of the
  // buffer gives what it holds).
  const auto cut = [this](std::size_t at) { return std::min(at, body_); };
  const Place& p = places_[i];
  const std::size_t to = i + 1 < noted_ ? cut(places_[i + 1].from) : body_;
  const std::size_t name = cut(p.from + 2u);
  const std::size_t value = std::min(cut(p.from + p.name_size + 4u), to);
  return {line_.substr(name, cut(name + p.name_size) - name), line_.substr(value, to - value)};
}

inline std::size_t TraceRecord::find(std::string_view name, std::size_t hint) const {
  auto named = [&](std::size_t i) {
    return places_[i].name_size == name.size() && field(i).name == name;
  };
  if (hint < count_ && named(hint)) return hint;
  for (std::size_t i = 0; i < count_; ++i)
    if (named(i)) return i;
  return count_;
}

// Where finished records go with their fields.
// It takes lines too, for where it stands behind a sink that hands on lines only.
class TraceRecordSink : public TraceSink {
 public:
  virtual void write_record(const TraceRecord& record) = 0;
};

// Builds one JSON Lines record at a time in a fixed buffer: no allocation.
// Numbers of play are singles written in their shortest round-trip form.
// Most numbers of a record repeat from the record before (score, lives, speed):
// the written text of each number field is kept by its place in the record and
// used again while its name and value stay the same.
class Trace {
 public:
  static constexpr std::size_t kRecordFields = 32;

  // A sink that takes records gets them (once, here: not a look a record).
  void attach(TraceSink* sink) {
    record_sink_ = dynamic_cast<TraceRecordSink*>(sink);
    sink_ = record_sink_ != nullptr ? nullptr : sink;
  }
  // The records go with their fields (each field's place noted as it is written).
  void attach(TraceRecordSink* sink) {
    sink_ = nullptr;
    record_sink_ = sink;
  }
  bool on() const { return sink_ != nullptr || record_sink_ != nullptr; }

  Trace& begin(std::string_view ev);
  Trace& field(std::string_view name, long long value);
  Trace& field(std::string_view name, int value) {
    return field(name, static_cast<long long>(value));
  }
  Trace& field(std::string_view name, float value);
  Trace& field(std::string_view name, std::string_view text);
  Trace& field(std::string_view name, const char* text) {
    return field(name, std::string_view(text));
  }
  // "name":[[x,y],...] written pair by pair.
  Trace& begin_pairs(std::string_view name);
  Trace& pair(float x, float y);
  Trace& end_pairs();
  void end();

 private:
  // `,"name":value` of one number field, as last written at its place.
  struct KeptField {
    char text[64] = {};
    std::uint64_t bits = 0;
    std::uint8_t kind = 0;  // 0: none kept, 1: whole number, 2: single
    std::uint8_t name_size = 0;
    std::uint8_t size = 0;
  };
  static constexpr std::size_t kKeptFields = 24;

  void put(std::string_view s);
  void put(char c);
  void put_name(std::string_view name);
  void put_float(float v);
  void put_string(std::string_view s);
  void put_number(std::string_view name, std::uint8_t kind, std::uint64_t bits, long long whole,
                  float single);
  // A field begins here: noted for a record sink.
  void note_field(std::size_t name_size);

  TraceSink* sink_ = nullptr;
  TraceRecordSink* record_sink_ = nullptr;
  std::size_t ev_end_ = 0;  // where the ev's value ends in the line
  std::array<TraceRecord::Place, kRecordFields + 1> places_{};  // and where the next begins
  std::array<char, 8192> line_{};
  std::size_t size_ = 0;
  std::size_t field_ = 0;  // place of the next field in the record
  bool first_pair_ = true;
  std::array<KeptField, kKeptFields> kept_{};
};

}  // namespace tumblex::device
