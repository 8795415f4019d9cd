#pragma once
#include <string>

#include "device/trace.hpp"
#include "host/common/files/output_file.hpp"

namespace tumblex::host {

// Trace lines to a file (OutputFile: whole or not at all). The first line that
// cannot be written stops the run (Halt, status 1); error() says why.
class TraceFile : public device::TraceSink {
 public:
  bool open(const std::string& path, std::string& error) { return file_.open(path, error); }
  void write_line(std::string_view line) override;
  // Hands the lines so far to the system (a window session does at every wait).
  void flush();
  bool failed() const { return file_.failed(); }
  std::string error() const { return file_.error(); }
  bool settle(std::string& error) { return file_.settle(error); }
  // Puts the trace in place; false (with `error`) if anything was lost.
  bool close(std::string& error) { return file_.finish(error); }
  // Drops it; an old file of that name stays.
  void discard() { file_.discard(); }

 private:
  OutputFile file_{"the trace"};
};

}  // namespace tumblex::host
