// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <string_view>

#include "device/trace.hpp"

namespace tumblex::host {

// The trace of a replay that runs again from its start (a seek back): a run
// again writes the same lines, so the lines already passed on are skipped and
// the trace is the one a single run writes.
class RerunTrace final : public device::TraceSink {
 public:
  explicit RerunTrace(device::TraceSink* out) : out_(out) {}
  // A new run begins.
  void rerun() { seen_ = 0; }
  void write_line(std::string_view line) override {
    if (seen_++ < written_) return;
    ++written_;
    if (out_ != nullptr) out_->write_line(line);
  }

 private:
  device::TraceSink* out_;
  std::size_t written_ = 0;
  std::size_t seen_ = 0;
};

}  // namespace tumblex::host
