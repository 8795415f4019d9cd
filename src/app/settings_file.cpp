#include "app/settings_file.hpp"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

namespace tumblex::app {

std::vector<CLI::ConfigItem> SettingsFile::from_config(std::istream& input) const {
  if (headless_ != nullptr && headless_->count() > 0) {
    // Only a file the command line names has a count by now.
    if (config_ != nullptr && config_->count() > 0)
      throw CLI::ExcludesError("--headless", "--config");
    return {};
  }
  std::vector<CLI::ConfigItem> settings;
  std::map<std::string, int> first_line;
  std::string text;
  for (int line = 1; std::getline(input, text); ++line) {
    // Each line through CLI11's own reading, so that its line is known.
    std::istringstream one(text);
    auto items = CLI::ConfigINI::from_config(one);
    const auto start = text.find_first_not_of(" \t\r");
    const bool blank = start == std::string::npos || text[start] == ';' || text[start] == '#';
    if (items.empty() && blank) continue;
    if (items.size() != 1 || !items[0].parents.empty())
      throw SettingsLineError{line, "expected a setting as name = value"};
    const CLI::ConfigItem& item = items[0];
    if (item.inputs.size() != 1) throw SettingsLineError{line, item.name + " takes one value"};
    if (const auto [at, fresh] = first_line.emplace(item.name, line); !fresh)
      throw SettingsLineError{line,
                              item.name + " is set already on line " + std::to_string(at->second)};
    if (const std::string reason = check_(item.name, item.inputs[0]); !reason.empty())
      throw SettingsLineError{line, reason};
    if (item.name != kPageAddressSetting) settings.push_back(item);
  }
  return settings;
}

std::string page_address_problem(const std::string& url) {
  const std::string_view text(url);
  const auto scheme = text.find("://");
  const std::string_view name = scheme == std::string_view::npos ? "" : text.substr(0, scheme);
  if (name != "http" && name != "https")
    return "a page address is an http:// or https:// address, not \"" + url + "\"";
  if (text.size() == scheme + 3 || text[scheme + 3] == '/')
    return "the page address " + url + " names no host";
  if (text.find('#') != std::string_view::npos)
    return "the page address " + url + " has a fragment (#...) already";
  if (text.find_first_of(" \t\"<>") != std::string_view::npos)
    return "the page address " + url + " has a space or a quote in it";
  return "";
}

std::string settings_page_address(const std::string& path) {
  std::ifstream input(path);
  std::string text, found;
  for (int line = 1; std::getline(input, text); ++line) {
    std::istringstream one(text);
    std::vector<CLI::ConfigItem> items;
    try {
      items = CLI::ConfigINI().from_config(one);
    } catch (const CLI::ParseError&) {
      continue;  // the window's reading names what is wrong with it
    }
    if (items.size() != 1 || items[0].name != kPageAddressSetting || items[0].inputs.size() != 1)
      continue;
    if (const std::string problem = page_address_problem(items[0].inputs[0]); !problem.empty())
      throw SettingsLineError{line, problem};
    found = items[0].inputs[0];
  }
  return found;
}

std::string default_settings_path() {
#ifdef _WIN32
  const char* appdata = std::getenv("APPDATA");
  if (appdata == nullptr || *appdata == 0) return "";
  return std::string(appdata) + "\\tumblex\\tumblex.ini";
#else
  // A relative XDG_CONFIG_HOME is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/tumblex/tumblex.ini";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == 0) return "";
  return std::string(home) + "/.config/tumblex/tumblex.ini";
#endif
}

}  // namespace tumblex::app
