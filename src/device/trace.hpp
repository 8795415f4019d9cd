#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tumblex::device {

// Where finished trace lines go (a file, memory, nowhere).
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // One JSON object, without the line end.
  virtual void write_line(std::string_view line) = 0;
};

// Builds one JSON Lines record at a time in a fixed buffer: no allocation.
// Numbers of play are singles written in their shortest round-trip form.
// Most numbers of a record repeat from the record before (score, lives, speed):
// the written text of each number field is kept by its place in the record and
// used again while its name and value stay the same.
class Trace {
 public:
  void attach(TraceSink* sink) { sink_ = sink; }
  bool on() const { return sink_ != nullptr; }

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
    char text[48] = {};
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

  TraceSink* sink_ = nullptr;
  std::array<char, 8192> line_{};
  std::size_t size_ = 0;
  std::size_t field_ = 0;  // place of the next field in the record
  bool first_pair_ = true;
  std::array<KeptField, kKeptFields> kept_{};
};

}  // namespace tumblex::device
