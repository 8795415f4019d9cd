#pragma once
#include <optional>
#include <string_view>

#include "device/key.hpp"

namespace tumblex::device {

// The key names of key scripts: space, esc, enter, tab, backspace, shift, ctrl,
// alt, a-z, 0-9, up, down, left, right, home, end, pgup, pgdn, ins, del, f1-f10.
std::optional<KeyPress> key_from_name(std::string_view name);
// The name of a press, or empty when the press has none (a character outside the list).
std::string_view name_of_key(const KeyPress& press);

}  // namespace tumblex::device
