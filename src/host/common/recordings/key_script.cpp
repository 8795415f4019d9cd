#include "host/common/recordings/key_script.hpp"

#include "device/key_names.hpp"
#include "device/virtual_time.hpp"
#include "host/common/files/input_text.hpp"

namespace tumblex::host {
namespace {

// Far beyond any session, and small enough that tick arithmetic cannot overflow.
constexpr std::uint64_t kLargestTick = 1'000'000'000'000ULL;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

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

enum class Number { ok, not_whole, too_large };

// A tick: digits only, at most kLargestTick.
Number whole_number(std::string_view s, std::uint64_t& v) {
  if (s.empty()) return Number::not_whole;
  for (char c : s)
    if (c < '0' || c > '9') return Number::not_whole;
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  if (s.size() > 13) return Number::too_large;
  v = 0;
  for (char c : s) v = v * 10 + static_cast<std::uint64_t>(c - '0');
  return v > kLargestTick ? Number::too_large : Number::ok;
}

// The token as an error line shows it: its first 40 characters, escaped.
std::string quoted(std::string_view s) {
  constexpr std::size_t kShown = 40;
  const bool cut = s.size() > kShown;
  if (cut) s = s.substr(0, kShown);
  std::string out = "\"";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + (cut ? "\"..." : "\"");
}

std::string tick_problem(std::string_view what, std::string_view token, Number n) {
  return std::string(what) + " " + quoted(token) +
         (n == Number::too_large ? " is too large (at most 1000000000000)"
                                 : " is not a whole number");
}

}  // namespace

std::optional<KeyScript> parse_key_script(std::string_view text, ScriptError& error) {
  KeyScript script;
  bool any_statement = false;
  bool ended = false;
  int line_number = 0;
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
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '#') continue;
    const auto fields = split_fields(line);
    if (fields.empty()) continue;
    if (ended) return fail("nothing may follow the end statement");
    if (fields.size() != 2)
      return fail("expected two fields (a tick and a key, or start/end and a tick), got " +
                  std::to_string(fields.size()));
    std::uint64_t tick = 0;
    if (fields[0] == "start") {
      if (any_statement) return fail("start must be the first statement");
      if (whole_number(fields[1], tick) != Number::ok || tick >= device::kTicksPerDay)
        return fail("start tick " + quoted(fields[1]) + " is not a whole number from 0 to 1573039");
      script.start = tick;
    } else if (fields[0] == "end") {
      if (const Number n = whole_number(fields[1], tick); n != Number::ok)
        return fail(tick_problem("end tick", fields[1], n));
      // An end before the last press is allowed: the presses after it are never
      // reached (the way to cut a recording short).
      script.end = tick;
      ended = true;
    } else {
      if (const Number n = whole_number(fields[0], tick); n != Number::ok)
        return fail(tick_problem("tick", fields[0], n));
      if (!script.events.empty() && tick < script.events.back().tick)
        return fail("tick " + std::to_string(tick) + " is smaller than the previous tick " +
                    std::to_string(script.events.back().tick));
      const auto press = device::key_from_name(fields[1]);
      if (!press) return fail("unknown key " + quoted(fields[1]));
      script.events.push_back({tick, *press});
    }
    any_statement = true;
  }
  return script;
}

std::optional<KeyScript> load_key_script(const std::string& path, std::string& message,
                                         std::string* text_out) {
  std::string text;
  const std::string shown = path == "-" ? std::string("standard input") : path;
  std::string why;
  if (!read_input_text(path, text, why)) {
    message = shown + ": cannot read the key script: " + why;
    return std::nullopt;
  }
  ScriptError error;
  auto script = parse_key_script(text, error);
  if (!script) message = shown + ":" + std::to_string(error.line) + ": " + error.what;
  if (text_out != nullptr) *text_out = std::move(text);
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
