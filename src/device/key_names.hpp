// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "device/key.hpp"

namespace tumblex::device {

// The name of a key press in a key script.
class KeyName {
 public:
  std::string_view view() const { return {text_.data(), size_}; }
  friend KeyName name_of_key(const KeyPress& press);

 private:
  std::array<char, 12> text_{};
  std::size_t size_ = 0;
};

// Key script names: space, esc, enter, tab, backspace, shift, ctrl, alt, a-z,
// 0-9, up, down, left, right, home, end, pgup, pgdn, ins, del, f1-f10. Any other
// press a keyboard can make is chrN (a character code) or extN (an extended key's
// scan code), so that every recorded session can be written down.
std::optional<KeyPress> key_from_name(std::string_view name);
KeyName name_of_key(const KeyPress& press);

}  // namespace tumblex::device
