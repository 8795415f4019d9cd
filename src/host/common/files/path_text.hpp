// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <filesystem>
#include <string>

namespace tumblex::host {

// File names come and go as narrow text: the command line's bytes on Linux,
// UTF-8 on Windows (the program's manifest makes UTF-8 its code page there,
// which std::filesystem's narrow strings do not follow: they take each byte
// as a character).
inline std::filesystem::path path_of(const std::string& text) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
  return std::filesystem::path(text);
#endif
}

inline std::string text_of(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

}  // namespace tumblex::host
