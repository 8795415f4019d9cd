// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What every fuzz target checks of a message: one line, with nothing of its
// input that could write to a terminal (every control and every byte that is not
// UTF-8 escaped), and of a bounded length.
#include <cstdlib>
#include <string_view>

#include "host/common/files/quoted_text.hpp"

namespace tumblex::fuzz {

inline void check_message(std::string_view message, std::size_t longest = 4096) {
  if (message.empty() || message.size() > longest) std::abort();
  if (tumblex::host::printable_text(message) != message) std::abort();
}

}  // namespace tumblex::fuzz
