// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: the settings file reader, as the window's command line uses
// it. Any text is taken or refused with a one-line reason naming its line, never
// a crash or an exception of any other kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/options.hpp"
#include "app/settings_file.hpp"
#include "fuzz_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tumblex::app;
  const SettingsFile reader(check_window_setting, nullptr, nullptr);
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  try {
    for (const CLI::ConfigItem& item : reader.from_config(input))
      if (item.inputs.size() != 1 || !check_window_setting(item.name, item.inputs[0]).empty())
        std::abort();
  } catch (const SettingsLineError& e) {
    if (e.line == 0 && size <= kLargestSettingsFile) std::abort();
    tumblex::fuzz::check_message(e.reason, 400);
  }
  return 0;
}
