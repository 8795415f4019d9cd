#include "device/key_names.hpp"

#include <array>

namespace tumblex::device {
namespace {

struct Named {
  std::string_view name;
  KeyPress press;
};

using K = KeyPress::Kind;

constexpr std::array<Named, 28> kNamed = {{
    {"space", {K::character, 32}}, {"esc", {K::character, 27}},    {"enter", {K::character, 13}},
    {"tab", {K::character, 9}},    {"backspace", {K::character, 8}}, {"shift", {K::modifier, 1}},
    {"ctrl", {K::modifier, 2}},    {"alt", {K::modifier, 3}},      {"up", {K::extended, 72}},
    {"down", {K::extended, 80}},   {"left", {K::extended, 75}},    {"right", {K::extended, 77}},
    {"home", {K::extended, 71}},   {"end", {K::extended, 79}},     {"pgup", {K::extended, 73}},
    {"pgdn", {K::extended, 81}},   {"ins", {K::extended, 82}},     {"del", {K::extended, 83}},
    {"f1", {K::extended, 59}},     {"f2", {K::extended, 60}},      {"f3", {K::extended, 61}},
    {"f4", {K::extended, 62}},     {"f5", {K::extended, 63}},      {"f6", {K::extended, 64}},
    {"f7", {K::extended, 65}},     {"f8", {K::extended, 66}},      {"f9", {K::extended, 67}},
    {"f10", {K::extended, 68}},
}};

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

std::optional<KeyPress> key_from_name(std::string_view name) {
  for (const auto& n : kNamed)
    if (n.name == name) return n.press;
  if (name.size() == 1) {
    const char c = name[0];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      return KeyPress{K::character, static_cast<std::uint8_t>(c)};
  }
  return std::nullopt;
}

std::string_view name_of_key(const KeyPress& press) {
  for (const auto& n : kNamed)
    if (n.press == press) return n.name;
  if (press.kind == K::character) {
    const char c = static_cast<char>(press.code);
    if (c >= 'a' && c <= 'z') return kLetters.substr(static_cast<std::size_t>(c - 'a'), 1);
    if (c >= '0' && c <= '9') return kDigits.substr(static_cast<std::size_t>(c - '0'), 1);
  }
  return {};
}

}  // namespace tumblex::device
