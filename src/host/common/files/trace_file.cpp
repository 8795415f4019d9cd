// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/trace_file.hpp"

#include "device/halt.hpp"

namespace tumblex::host {

// The file takes the line before next_ does, so a failed write halts the run before the line is
// passed on.
void TraceFile::write_line(std::string_view line) {
  if (file_.on() && (!file_.write(line) || !file_.write("\n"))) throw device::Halt{1, nullptr};
  if (next_ != nullptr) next_->write_line(line);
}

void TraceFile::flush() {
  if (file_.on() && !file_.flush()) throw device::Halt{1, nullptr};
}

}  // namespace tumblex::host
