// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/script_run.hpp"

#include <gtest/gtest.h>

#include "device/halt.hpp"
#include "game/program_flow.hpp"

namespace tumblex::testing {

// Plays a key script through the whole program and reads the trace it leaves as plain text.
// run_script fills a ScriptRun, records picks its lines by event, and field cuts one value from
// such a line.
std::vector<std::string> ScriptRun::records(std::string_view ev) const {
  std::string tag = "{\"ev\":\"";
  tag.append(ev).append("\"");
  std::vector<std::string> out;
  for (const auto& line : trace.lines)
    if (line.starts_with(tag)) out.push_back(line);
  return out;
}

std::unique_ptr<ScriptRun> run_script(std::string_view text) {
  auto run = std::make_unique<ScriptRun>();
  host::ScriptError error;
  auto script = host::parse_key_script(text, error);
  EXPECT_TRUE(script.has_value()) << "line " << error.line << ": " << error.what;
  // EXPECT_TRUE does not leave the function, so this return keeps an empty script from being
  // dereferenced.
  if (!script) return run;
  run->script = *script;
  run->host = std::make_unique<host::HeadlessHost>(run->script);
  run->machine = std::make_unique<device::Machine>(*run->host, run->script.start);
  // Attached by address: the ScriptRun is on the heap, so returning its pointer does not move the
  // trace.
  run->machine->trace().attach(&run->trace);
  try {
    run->status = game::run_program(*run->machine);
  } catch (const device::Halt& halt) {
    run->status = halt.status;
    run->report = halt.message;
  }
  return run;
}

std::string field(const std::string& line, std::string_view name) {
  std::string key = "\"";
  key.append(name).append("\":");
  const auto at = line.find(key);
  if (at == std::string::npos) return {};
  std::size_t from = at + key.size(), to = from;
  if (line[from] == '"') {
    to = line.find('"', from + 1) + 1;
  } else {
    int depth = 0;
    // Commas inside brackets belong to the value: "a":[1,2],"b":3 gives [1,2] for a.
    while (to < line.size() && (depth > 0 || (line[to] != ',' && line[to] != '}'))) {
      if (line[to] == '[') ++depth;
      if (line[to] == ']') --depth;
      ++to;
    }
  }
  return line.substr(from, to - from);
}

}  // namespace tumblex::testing
