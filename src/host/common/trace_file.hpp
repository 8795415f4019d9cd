#pragma once
#include <cstdio>
#include <string>

#include "device/trace.hpp"

namespace tumblex::host {

// Trace lines to a file; a failed write is reported once when the file is closed.
class TraceFile : public device::TraceSink {
 public:
  ~TraceFile() override;
  bool open(const std::string& path, std::string& error);
  // Flushes and closes; false (with `error`) if anything was lost.
  bool close(std::string& error);
  void write_line(std::string_view line) override;

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
};

}  // namespace tumblex::host
