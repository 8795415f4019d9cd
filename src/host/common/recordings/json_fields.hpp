// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <string_view>

namespace tumblex::host {

// One member of a JSON object: its name and its value's text as written.
struct JsonField {
  std::string_view name;
  std::string_view value;
};

// Reads the members of a one-line JSON object (a trace record) in order: start
// with pos = 0; each call fills `field` and returns true, or returns false at the
// end. `bad` is set when the text is not such an object.
bool next_json_field(std::string_view line, std::size_t& pos, JsonField& field, bool& bad);

// The value of a member, or an empty view when the record has none.
std::string_view json_field(std::string_view line, std::string_view name);

// The bytes of a JSON string value (with its quotes) into out[0..cap); returns the
// count, or -1 when it is not a string or does not fit. Escapes above \u00ff
// are not produced by the trace and are refused.
int json_string_bytes(std::string_view value, char* out, int cap);

}  // namespace tumblex::host
