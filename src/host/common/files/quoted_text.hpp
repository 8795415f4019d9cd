// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tumblex::host {

// Text from an input (a file name, a value, a line) as a message shows it, so that
// no input can write to the terminal or forge a line: bytes below 0x20, DEL, the
// C1 controls and bytes that are not UTF-8 become \xNN; printable UTF-8 stays.
// Longer than `most` characters, it is cut there and "..." follows.
std::string printable_text(std::string_view text, std::size_t most = std::string_view::npos);

// A value quoted in a message: "...", its quotes and backslashes escaped too, at
// most 40 characters (cut: `"the first 40"...`). The one way every message of
// ours quotes what it read.
std::string quoted_text(std::string_view text);

}  // namespace tumblex::host
