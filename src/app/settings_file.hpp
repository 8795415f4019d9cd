// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace tumblex::app {

// The player's settings for the window: its options by their long names, one
// `name = value` a line (`;` and `#` start comments, at the start of a line or
// after a setting; a UTF-8 byte-order mark before the first line is passed over),
// read through CLI11's INI support. The command line wins over the file; a
// headless run reads none of it, so that it stays the same on every machine.
class SettingsFile final : public CLI::ConfigINI {
 public:
  // The reason a setting is refused, empty when it is good; `value` is none for a
  // name alone on its line.
  using Check =
      std::function<std::string(const std::string& name, const std::optional<std::string>& value)>;

  // With --headless, `config` (the option naming a file) given is refused, and
  // the default file is not read.
  SettingsFile(Check check, const CLI::Option* headless, const CLI::Option* config)
      : check_(std::move(check)), headless_(headless), config_(config) {}

  // Throws SettingsLineError for the first line refused.
  std::vector<CLI::ConfigItem> from_config(std::istream& input) const override;

 private:
  Check check_;
  const CLI::Option* headless_;
  const CLI::Option* config_;
};

// The most a settings file may hold: a few lines are all it has.
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// A line of the settings file that is refused (0: the file as a whole); the
// reader puts the file's name in front.
struct SettingsLineError {
  std::uint64_t line;
  std::string reason;
};

// Beside the window's options the file may hold `page-address = URL`: where the
// browser version is served, for `tumblex link` (the window reads none of it).
inline constexpr const char* kPageAddressSetting = "page-address";
// Why `url` cannot be a page address (an http or https address with no fragment);
// empty when it can.
std::string page_address_problem(const std::string& url);
// The page address the settings file at `path` holds, empty when it holds none or
// cannot be read; a line that holds a bad one throws SettingsLineError.
std::string settings_page_address(const std::string& path);

// $XDG_CONFIG_HOME/tumblex/tumblex.ini, by default ~/.config/tumblex/tumblex.ini
// (%APPDATA%\tumblex\tumblex.ini on Windows); empty when there is no home to look in.
std::string default_settings_path();

}  // namespace tumblex::app
