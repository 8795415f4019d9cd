// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "device/trace.hpp"
#include "host/common/files/output_file.hpp"
#include "host/common/files/run_outputs.hpp"

namespace tumblex::host {

// The run's trace to a file (--trace; OutputFile: whole or not at all). The first
// line that cannot be written stops the run (Halt, status 1); error() says why.
class TraceFile final : public device::TraceSink, public RunOutput {
 public:
  explicit TraceFile(std::string path) : path_(std::move(path)) {}

  void name_files(RunFiles& files) const override { files.output(path_, "the trace"); }
  bool open(const RunBeginning&, std::string& error) override { return file_.open(path_, error); }
  device::TraceSink* trace(device::TraceSink* next) override {
    next_ = next;
    return this;
  }
  void write_line(std::string_view line) override;
  // Hands the lines so far to the system (a window session does at every wait).
  void flush();

  bool failed() const override { return file_.failed(); }
  std::string error() const override { return file_.error(); }
  bool settle(const RunEnding&, std::string& error) override { return file_.settle(error); }
  bool finish(std::string& error) override { return file_.finish(error); }
  void discard() override { file_.discard(); }

 private:
  std::string path_;
  OutputFile file_{"the trace"};
  device::TraceSink* next_ = nullptr;
};

}  // namespace tumblex::host
