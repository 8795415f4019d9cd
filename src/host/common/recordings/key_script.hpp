// SPDX-License-Identifier: GPL-2.0-or-later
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
  std::uint64_t line = 0;  // 0: not about a line (the file could not be read)
  std::string what;
};

// Parses the key script format; on failure fills `error` and returns nothing. A
// UTF-8 byte-order mark before the first line is passed over.
std::optional<KeyScript> parse_key_script(std::string_view text, ScriptError& error);

// Reads and parses a file ("-" for standard input) a line at a time, so that a bad
// file is refused at its first bad line (files of more than kLargestInputText
// bytes before they are read); its text goes into `text` when given.
std::optional<KeyScript> read_key_script(const std::string& path, ScriptError& error,
                                         std::string* text = nullptr);

// The same, with `error` one line naming the file, the line and what is wrong.
std::optional<KeyScript> load_key_script(const std::string& path, std::string& error,
                                         std::string* text = nullptr);

// The script in the same format, as a recording writes it.
std::string format_key_script(const KeyScript& script);

}  // namespace tumblex::host
