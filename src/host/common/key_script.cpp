/*
 * Turns key script text into timed key presses and writes them back as text. load_key_script reads
 * a whole file or standard input, hands the text to parse_key_script and puts the source's name
 * and the line number before an error. The parser works line by line with split_fields and
 * whole_number, and the first bad line ends it with no partial script. Order matters: start comes
 * first, event ticks never decrease and end comes last, which is also the layout format_key_script
 * writes.
 */
#include "host/common/key_script.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "device/key_names.hpp"
#include "device/virtual_time.hpp"

namespace tumblex::host {
namespace {

// Far beyond any session, and small enough that tick arithmetic cannot overflow.
constexpr std::uint64_t kLargestTick = 1'000'000'000'000ULL;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The fields are views into the caller's text, so they are valid only as long as that text is.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t from = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    // Blanks at the end of a line leave i equal to from, and this test keeps them from becoming an
    // empty field.
    if (i > from) fields.push_back(line.substr(from, i - from));
  }
  return fields;
}

// Takes digits only, so a sign or an empty field gives nothing. Thirteen characters is the length
// of kLargestTick, which keeps v from overflowing while it is built: 9999999999999 passes the
// length test and is turned away by the comparison after the loop. Leading zeros count towards the
// length.
std::optional<std::uint64_t> whole_number(std::string_view s) {
  if (s.empty() || s.size() > 13) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > kLargestTick) return std::nullopt;
  return v;
}

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Where char is signed, a byte from 0x80 up would be negative and print as a long hex number;
    // through unsigned char, 0xC3 prints as \xc3.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::optional<KeyScript> parse_key_script(std::string_view text, ScriptError& error) {
  KeyScript script;
  bool any_statement = false;
  bool ended = false;
  int line_number = 0;
  // Captures line_number by reference, so an error carries the line being read at that moment.
  auto fail = [&](std::string what) {
    error = {line_number, std::move(what)};
    return std::nullopt;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    ++line_number;
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    // For a last line without a newline this goes one past the size, which still ends the loop.
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The # must be in the first column; after blanks it counts as an ordinary field.
    if (!line.empty() && line.front() == '#') continue;
    const auto fields = split_fields(line);
    if (fields.empty()) continue;
    // Tested after comments and blank lines are skipped, so those may still follow end.
    if (ended) return fail("nothing may follow the end statement");
    if (fields.size() != 2)
      return fail("expected two fields (a tick and a key, or start/end and a tick), got " +
                  std::to_string(fields.size()));
    if (fields[0] == "start") {
      if (any_statement) return fail("start must be the first statement");
      const auto start = whole_number(fields[1]);
      // Start is a tick within a day, hence the tighter bound; event and end ticks count from
      // start and may go up to kLargestTick.
      if (!start || *start >= device::kTicksPerDay)
        return fail("start tick " + quoted(fields[1]) + " is not a whole number from 0 to 1573039");
      script.start = *start;
    } else if (fields[0] == "end") {
      const auto end = whole_number(fields[1]);
      if (!end) return fail("end tick " + quoted(fields[1]) + " is not a whole number");
      script.end = *end;
      ended = true;
    } else {
      const auto tick = whole_number(fields[0]);
      if (!tick) return fail("tick " + quoted(fields[0]) + " is not a whole number");
      // Equal ticks pass, so several keys can share a tick and keep their order. ScriptKeys walks
      // the events with a single index and relies on this order.
      if (!script.events.empty() && *tick < script.events.back().tick)
        return fail("tick " + std::to_string(*tick) + " is smaller than the previous tick " +
                    std::to_string(script.events.back().tick));
      const auto press = device::key_from_name(fields[1]);
      if (!press) return fail("unknown key " + quoted(fields[1]));
      script.events.push_back({*tick, *press});
    }
    any_statement = true;
  }
  return script;
}

std::optional<KeyScript> load_key_script(const std::string& path, std::string& message) {
  std::string text;
  const std::string shown = path == "-" ? std::string("standard input") : path;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      message = shown + ": cannot read the key script";
      return std::nullopt;
    }
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      message = shown + ": cannot read the key script: " + std::strerror(errno);
      return std::nullopt;
    }
    std::ostringstream buffer;
    // An empty file sets failbit on buffer, not on in, so it loads as a script without events.
    buffer << in.rdbuf();
    if (in.bad()) {
      message = shown + ": cannot read the key script";
      return std::nullopt;
    }
    text = buffer.str();
  }
  ScriptError error;
  auto script = parse_key_script(text, error);
  // The message is written only on failure and reads like: keys.txt:3: unknown key "foo".
  if (!script) message = shown + ":" + std::to_string(error.line) + ": " + error.what;
  return script;
}

std::string format_key_script(const KeyScript& script) {
  std::string out = "start " + std::to_string(script.start) + "\n";
  for (const auto& e : script.events)
    out += std::to_string(e.tick) + " " + std::string(device::name_of_key(e.press).view()) + "\n";
  if (script.end) out += "end " + std::to_string(*script.end) + "\n";
  return out;
}

}  // namespace tumblex::host
