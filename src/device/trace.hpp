#pragma once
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
// (a recording's claims) without reading its text again. Views of the trace's
// own buffer, good until the call that hands them returns.
struct TraceRecord {
  std::string_view line;               // one JSON object, without the line end
  std::string_view ev;                 // what it records, without its quotes
  std::span<const TraceField> fields;  // in their order, the first kRecordFields
};

// Where finished records go with their fields.
class TraceRecordSink {
 public:
  virtual ~TraceRecordSink() = default;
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

  void attach(TraceSink* sink) {
    sink_ = sink;
    record_sink_ = nullptr;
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

  // Where a field begins in the line (its comma), and its name's length.
  struct FieldPlace {
    std::uint16_t from;
    std::uint16_t name_size;
  };

  TraceSink* sink_ = nullptr;
  TraceRecordSink* record_sink_ = nullptr;
  std::size_t ev_end_ = 0;                              // where the ev's value ends in the line
  std::array<FieldPlace, kRecordFields + 1> places_{};  // and where the next begins
  std::array<TraceField, kRecordFields> fields_{};
  std::array<char, 8192> line_{};
  std::size_t size_ = 0;
  std::size_t field_ = 0;  // place of the next field in the record
  bool first_pair_ = true;
  std::array<KeptField, kKeptFields> kept_{};
};

}  // namespace tumblex::device
