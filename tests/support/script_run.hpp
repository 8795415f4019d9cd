// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/machine.hpp"
#include "device/trace.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/headless/headless_host.hpp"

namespace tumblex::testing {

// Trace lines kept in memory.
class TraceLines : public device::TraceSink {
 public:
  void write_line(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// A headless run of a key script held in memory.
struct ScriptRun {
  host::KeyScript script;
  TraceLines trace;
  std::unique_ptr<host::HeadlessHost> host;
  std::unique_ptr<device::Machine> machine;
  int status = 0;
  const char* report = nullptr;

  // Lines of the trace with the given "ev".
  std::vector<std::string> records(std::string_view ev) const;
};

// Parses the script (failing the test on an error) and runs the whole program.
std::unique_ptr<ScriptRun> run_script(std::string_view text);

// The value of a field of a JSON trace line, as its text ("193", "\"lose\"").
std::string field(const std::string& line, std::string_view name);

}  // namespace tumblex::testing
