#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "device/key.hpp"

namespace tumblex::host {

// Writes a session as a key script while it is played, one flushed line per
// press, so the file is complete and valid whenever the program stops.
class KeyRecorder {
 public:
  ~KeyRecorder();
  bool open(const std::string& path, std::uint64_t start_tick, std::string& error);
  bool on() const { return file_ != nullptr; }
  // A press delivered at a tick counted from the start of the run.
  void add(std::uint64_t tick, const device::KeyPress& press);
  // Lines added at the end of the session (its claims), before it is closed.
  void add_lines(std::string_view text);
  // Closes the file; false (with `error`) if a line could not be written.
  bool close(std::string& error);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
};

}  // namespace tumblex::host
