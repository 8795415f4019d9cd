// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/key_script.hpp"

#include "device/key_names.hpp"
#include "device/virtual_time.hpp"
#include "host/common/files/decimal_number.hpp"
#include "host/common/files/input_text.hpp"
#include "host/common/files/quoted_text.hpp"
#include "host/common/files/text_lines.hpp"

namespace tumblex::host {
namespace {

// Far beyond any session, and small enough that tick arithmetic cannot overflow.
constexpr std::uint64_t kLargestTick = 1'000'000'000'000ULL;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A run of blanks separates once, and blanks at either end give no field: "  12   a " yields 12
// and a. The fields are views into the line.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t from = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > from) fields.push_back(line.substr(from, i - from));
  }
  return fields;
}

std::string tick_problem(std::string_view what, std::string_view token, Decimal n) {
  return std::string(what) + " " + quoted_text(token) +
         (n == Decimal::too_large ? " is too large (at most 1000000000000)"
                                  : " is not a whole number");
}

// A script read a line at a time, so that a file is refused at its first bad line
// however long it is.
class ScriptReader {
 public:
  bool line(std::string_view line, std::uint64_t number, ScriptError& error);
  KeyScript& script() { return script_; }

 private:
  KeyScript script_;
  // Set by start as well, so a second start is refused like a late one.
  bool any_statement_ = false;
  bool ended_ = false;
};

// Takes one line and keeps what later lines are checked against: whether a statement was seen,
// whether end was, and the tick of the last press. A line that fails stores nothing in the script.
bool ScriptReader::line(std::string_view line, std::uint64_t number, ScriptError& error) {
  auto fail = [&](std::string what) {
    error = {number, std::move(what)};
    return false;
  };
  // Comes before the # test: with the mark still in front, a comment on the first line would be
  // taken for a statement.
  if (number == 1) line = without_byte_order_mark(line);
  // Only a # in the first column makes a comment; after a blank it is split into fields like any
  // other text.
  if (!line.empty() && line.front() == '#') return true;
  const auto fields = split_fields(line);
  if (fields.empty()) return true;
  // Comments and blank lines have returned by now, so they may follow end, as the # lines of a
  // recording's claims do.
  if (ended_) return fail("nothing may follow the end statement");
  if (fields.size() != 2)
    return fail("expected two fields (a tick and a key, or start/end and a tick), got " +
                std::to_string(fields.size()));
  std::uint64_t tick = 0;
  if (fields[0] == "start") {
    if (any_statement_) return fail("start must be the first statement");
    // The start is a tick within one day, so the largest is one below kTicksPerDay. The message
    // spells the range out and has to be kept in step with it.
    if (read_decimal(fields[1], device::kTicksPerDay - 1, tick) != Decimal::ok)
      return fail("start tick " + quoted_text(fields[1]) +
                  " is not a whole number from 0 to 1573039");
    script_.start = tick;
  } else if (fields[0] == "end") {
    if (const Decimal n = read_decimal(fields[1], kLargestTick, tick); n != Decimal::ok)
      return fail(tick_problem("end tick", fields[1], n));
    // An end before the last press is allowed: the presses after it are never
    // reached (the way to cut a recording short).
    script_.end = tick;
    ended_ = true;
  } else {
    // Whatever is neither start nor end must be a tick, so a misspelt keyword is reported as a bad
    // tick.
    if (const Decimal n = read_decimal(fields[0], kLargestTick, tick); n != Decimal::ok)
      return fail(tick_problem("tick", fields[0], n));
    // Equal ticks pass and keep the order of their lines: 10 after 10 is accepted, 9 after 10 is
    // not.
    if (!script_.events.empty() && tick < script_.events.back().tick)
      return fail("tick " + std::to_string(tick) + " is smaller than the previous tick " +
                  std::to_string(script_.events.back().tick));
    const auto press = device::key_from_name(fields[1]);
    if (!press) return fail("unknown key " + quoted_text(fields[1]));
    script_.events.push_back({tick, *press});
  }
  any_statement_ = true;
  return true;
}

}  // namespace

// A script is handed out only when every line has passed. Text with no statements gives a script
// without presses that starts at tick 0.
std::optional<KeyScript> parse_key_script(std::string_view text, ScriptError& error) {
  ScriptReader reader;
  TextLines lines(text);
  for (std::string_view line; lines.next(line);)
    if (!reader.line(line, lines.number(), error)) return std::nullopt;
  return std::move(reader.script());
}

std::optional<KeyScript> read_key_script(const std::string& path, ScriptError& error,
                                         std::string* text) {
  InputLines input;
  if (!input.open(path, error.what)) {
    error.line = 0;
    return std::nullopt;
  }
  ScriptReader reader;
  for (std::string_view line; input.next(line);) {
    // Appended before the line is parsed, so the text of a refused line is included. What the
    // string held before the call stays in front.
    if (text != nullptr) text->append(input.raw());
    if (!reader.line(line, input.number(), error)) return std::nullopt;
  }
  // The loop ends the same way at the end of the input and at a failed read; without this test a
  // half-read file would pass for a whole script.
  if (input.failed()) {
    error = {0, input.error()};
    return std::nullopt;
  }
  return std::move(reader.script());
}

std::optional<KeyScript> load_key_script(const std::string& path, std::string& error,
                                         std::string* text) {
  ScriptError script_error;
  auto script = read_key_script(path, script_error, text);
  if (!script) {
    const std::string shown = path == "-" ? std::string("standard input") : printable_text(path);
    error = script_error.line == 0
                ? shown + ": cannot read the key script: " + script_error.what
                : shown + ":" + std::to_string(script_error.line) + ": " + script_error.what;
  }
  return script;
}

// Keeps the order ScriptReader insists on, start first and end last. Comments are not part of a
// KeyScript, so those of a parsed file do not come back.
std::string format_key_script(const KeyScript& script) {
  std::string out = "start " + std::to_string(script.start) + "\n";
  for (const auto& e : script.events)
    out += std::to_string(e.tick) + " " + std::string(device::name_of_key(e.press).view()) + "\n";
  if (script.end) out += "end " + std::to_string(*script.end) + "\n";
  return out;
}

}  // namespace tumblex::host
