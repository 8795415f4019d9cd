// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/key_names.hpp"

#include <charconv>

namespace tumblex::device {
namespace {

// Translates key presses to script names and back, trying one shared table first in both
// directions and falling back on rules for single characters and numbered codes. Several spellings
// can therefore read as the same press, but one is written: chr13 reads as the press that is
// written enter.
struct Named {
  std::string_view name;
  KeyPress press;
};

using K = KeyPress::Kind;

constexpr std::array<Named, 28> kNamed = {{
    {"space", {K::character, 32}}, {"esc", {K::character, 27}},      {"enter", {K::character, 13}},
    {"tab", {K::character, 9}},    {"backspace", {K::character, 8}}, {"shift", {K::modifier, 1}},
    {"ctrl", {K::modifier, 2}},    {"alt", {K::modifier, 3}},        {"up", {K::extended, 72}},
    {"down", {K::extended, 80}},   {"left", {K::extended, 75}},      {"right", {K::extended, 77}},
    {"home", {K::extended, 71}},   {"end", {K::extended, 79}},       {"pgup", {K::extended, 73}},
    {"pgdn", {K::extended, 81}},   {"ins", {K::extended, 82}},       {"del", {K::extended, 83}},
    {"f1", {K::extended, 59}},     {"f2", {K::extended, 60}},        {"f3", {K::extended, 61}},
    {"f4", {K::extended, 62}},     {"f5", {K::extended, 63}},        {"f6", {K::extended, 64}},
    {"f7", {K::extended, 65}},     {"f8", {K::extended, 66}},        {"f9", {K::extended, 67}},
    {"f10", {K::extended, 68}},
}};

// Capitals are left out, so character 65 is written chr65, not A.
bool is_lower_or_digit(unsigned c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// N of chrN / extN: 0..255 without leading zeros.
std::optional<std::uint8_t> code_after(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  // Three digits at most keep the value within 999, so the parse cannot overflow. chr0 passes; chr
  // and chr07 do not.
  if (digits.empty() || digits.size() > 3 || (digits[0] == '0' && digits.size() > 1))
    return std::nullopt;
  unsigned v = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // The parse must use up all the digits: chr1x stops early and is refused, as is chr256.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || v > 255)
    return std::nullopt;
  return static_cast<std::uint8_t>(v);
}

}  // namespace

std::optional<KeyPress> key_from_name(std::string_view name) {
  for (const auto& n : kNamed)
    if (n.name == name) return n.press;
  if (name.size() == 1 && is_lower_or_digit(static_cast<unsigned char>(name[0])))
    return KeyPress{K::character, static_cast<std::uint8_t>(name[0])};
  if (auto code = code_after(name, "chr")) return KeyPress{K::character, *code};
  if (auto code = code_after(name, "ext")) return KeyPress{K::extended, *code};
  return std::nullopt;
}

// Nothing checks the room in text_: the longest name, backspace, takes 9 of its 12 characters, so
// a longer table name needs a larger array.
KeyName name_of_key(const KeyPress& press) {
  KeyName out;
  auto put = [&out](std::string_view s) {
    for (char c : s) out.text_[out.size_++] = c;
  };
  for (const auto& n : kNamed) {
    if (n.press == press) {
      put(n.name);
      return out;
    }
  }
  // Modifier codes outside the table share the name shift, which reads back as code 1.
  if (press.kind == K::modifier) {
    put("shift");
  } else if (press.kind == K::character && is_lower_or_digit(press.code)) {
    out.text_[out.size_++] = static_cast<char>(press.code);
  } else {
    put(press.kind == K::character ? "chr" : "ext");
    // A code has at most three digits, so chr255 is the longest result and r.ec needs no check.
    const auto r = std::to_chars(out.text_.data() + out.size_, out.text_.data() + out.text_.size(),
                                 static_cast<unsigned>(press.code));
    out.size_ = static_cast<std::size_t>(r.ptr - out.text_.data());
  }
  return out;
}

}  // namespace tumblex::device
