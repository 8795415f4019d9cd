#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/key.hpp"

namespace tumblex::host {

// A key press due at a tick counted from the start of the run.
struct ScriptEvent {
  std::uint64_t tick = 0;
  device::KeyPress press;
  friend bool operator==(const ScriptEvent&, const ScriptEvent&) = default;
};

// A session as a list of key presses: the start tick since midnight, the
// presses in order, and optionally the tick past which the run stops.
struct KeyScript {
  std::uint64_t start = 0;
  std::vector<ScriptEvent> events;
  std::optional<std::uint64_t> end;
  friend bool operator==(const KeyScript&, const KeyScript&) = default;
};

struct ScriptError {
  int line = 0;  // 0: not about a line
  std::string what;
};

// Parses the key script format; on failure fills `error` and returns nothing.
std::optional<KeyScript> parse_key_script(std::string_view text, ScriptError& error);

// Reads and parses a file ("-" for standard input), its text into `text` when
// given. On failure returns nothing and sets `message` to one line naming the
// file, the line and what is wrong.
std::optional<KeyScript> load_key_script(const std::string& path, std::string& message,
                                         std::string* text = nullptr);

// The script in the same format, as a recording writes it.
std::string format_key_script(const KeyScript& script);

}  // namespace tumblex::host
