// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tumblex::device {

// One read of the keyboard: empty, one character, or NUL and a scan code.
class Key {
 public:
  constexpr Key() = default;
  static constexpr Key character(std::uint8_t code) { return Key(static_cast<char>(code), 0, 1); }
  static constexpr Key extended(std::uint8_t scan) { return Key('\0', static_cast<char>(scan), 2); }

  constexpr std::string_view view() const { return {bytes_.data(), size_}; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr bool is_char(char c) const { return size_ == 1 && bytes_[0] == c; }
  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  constexpr Key(char a, char b, std::uint8_t size) : bytes_{a, b}, size_(size) {}
  std::array<char, 2> bytes_{};
  std::uint8_t size_ = 0;
};

// A key press as the keyboard sees it. A modifier (Shift, Ctrl, Alt) is a press
// too: it ends a wait for a key but puts nothing in the queue.
struct KeyPress {
  enum class Kind : std::uint8_t { character, extended, modifier };
  Kind kind = Kind::character;
  std::uint8_t code = 0;  // the character, or the scan code of an extended key

  Key key() const {
    switch (kind) {
      case Kind::character:
        return Key::character(code);
      case Kind::extended:
        return Key::extended(code);
      case Kind::modifier:
        break;
    }
    return {};
  }
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

inline constexpr char kSpace = ' ';
inline constexpr char kEsc = 27;

}  // namespace tumblex::device
