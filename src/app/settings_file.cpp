// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/settings_file.hpp"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "host/common/files/quoted_text.hpp"
#include "host/common/files/text_lines.hpp"

namespace tumblex::app {
namespace {

// The file's text, at most kLargestSettingsFile bytes of it.
std::string settings_text(std::istream& input) {
  // One byte more than the limit is asked for, so that a file of exactly 65536 bytes passes and a
  // longer one shows itself by filling the buffer.
  std::string text(kLargestSettingsFile + 1, '\0');
  input.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A stream that could not be opened reads nothing: the count is 0 and the text comes out empty,
  // with no error from here.
  text.resize(static_cast<std::size_t>(input.gcount()));
  if (text.size() > kLargestSettingsFile)
    throw SettingsLineError{0, "the settings file is larger than 64 KiB"};
  return text;
}

// A line's setting, without its comment and (on the first line) a byte-order
// mark; empty when nothing is left of it.
std::string_view setting_text(std::string_view line, std::uint64_t number) {
  if (number == 1) line = host::without_byte_order_mark(line);
  line = line.substr(0, line.find_first_of(";#"));  // a comment
  return line.find_first_not_of(" \t\r") == std::string_view::npos ? std::string_view() : line;
}

}  // namespace

std::vector<CLI::ConfigItem> SettingsFile::from_config(std::istream& input) const {
  if (headless_ != nullptr && headless_->count() > 0) {
    // Only a file the command line names has a count by now.
    if (config_ != nullptr && config_->count() > 0)
      throw CLI::ExcludesError("--headless", "--config");
    return {};
  }
  std::vector<CLI::ConfigItem> settings;
  std::map<std::string, std::uint64_t> first_line;
  const std::string text = settings_text(input);
  host::TextLines lines(text);
  for (std::string_view line; lines.next(line);) {
    const std::uint64_t number = lines.number();
    line = setting_text(line, number);
    if (line.empty()) continue;
    // Each line through CLI11's own reading, so that its line is known.
    std::istringstream one{std::string(line)};
    // The call names the base class because a plain from_config would come back to this override
    // and never end.
    auto items = CLI::ConfigINI::from_config(one);
    // A dotted name such as a.b comes back with parents, and the file has no sections, so it is
    // refused here.
    if (items.size() != 1 || !items[0].parents.empty())
      throw SettingsLineError{number, "expected a setting as name = value"};
    const CLI::ConfigItem& item = items[0];
    const std::string name = host::printable_text(item.name, 40);
    if (item.inputs.size() != 1) throw SettingsLineError{number, name + " takes one value"};
    // emplace leaves an existing entry alone, so `at` is the earlier line when the name is not
    // fresh.
    if (const auto [at, fresh] = first_line.emplace(item.name, number); !fresh)
      throw SettingsLineError{number,
                              name + " is set already on line " + std::to_string(at->second)};
    // CLI11 gives a name alone the value "true", so only the line itself tells "name" from "name =
    // true"; check_ gets no value for the first.
    const bool bare = line.find('=') == std::string_view::npos;
    const std::optional<std::string> value =
        bare ? std::nullopt : std::optional<std::string>(item.inputs[0]);
    if (const std::string reason = check_(item.name, value); !reason.empty())
      throw SettingsLineError{number, reason};
    // The page address has been through the same checks as the rest, but it is no option of the
    // window, so it is not passed on.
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

// More lenient than from_config: lines that do not parse or hold other settings are passed over,
// and only an oversized file or a bad page address throws.
std::string settings_page_address(const std::string& path) {
  std::ifstream input(path);
  const std::string text = settings_text(input);
  std::string found;
  host::TextLines lines(text);
  for (std::string_view line; lines.next(line);) {
    line = setting_text(line, lines.number());
    if (line.empty()) continue;
    std::istringstream one{std::string(line)};
    std::vector<CLI::ConfigItem> items;
    try {
      items = CLI::ConfigINI().from_config(one);
    } catch (const CLI::ParseError&) {
      continue;  // the window's reading names what is wrong with it
    }
    if (items.size() != 1 || items[0].name != kPageAddressSetting || items[0].inputs.size() != 1)
      continue;
    if (const std::string problem = page_address_problem(items[0].inputs[0]); !problem.empty())
      throw SettingsLineError{lines.number(), problem};
    // The loop goes on, so of several page addresses the last is returned, and a bad one further
    // down still throws.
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
  // An empty value fails this test too, its first character being the terminating zero, and HOME
  // is tried next.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/tumblex/tumblex.ini";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == 0) return "";
  return std::string(home) + "/.config/tumblex/tumblex.ini";
#endif
}

}  // namespace tumblex::app
