// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <charconv>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include "device/shortest_float.hpp"
#endif

namespace tumblex::device {

// std::to_chars(first, last, value) for a float: the shortest text that reads
// back to the same float. The browser build's standard library lacks the
// floating-point overloads; there the same text comes from shortest_float_chars.
inline std::to_chars_result float_chars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return shortest_float_chars(first, last, value);
#endif
}

}  // namespace tumblex::device
