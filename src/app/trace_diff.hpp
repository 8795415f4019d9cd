// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <string_view>

namespace tumblex::app {

// The first difference between two traces' texts as one line: the record, its
// kind (and frame), and the first field that differs; empty when they are the
// same. What it quotes of the traces is escaped and cut (host::printable_text).
std::string first_trace_difference(std::string_view a, std::string_view b, std::string_view a_name,
                                   std::string_view b_name);

// The same for two files ("-": standard input), read a line at a time, so that
// traces of any length compare; false with `error` when one cannot be read.
bool first_trace_file_difference(const std::string& a, const std::string& b,
                                 std::string& difference, std::string& error);

}  // namespace tumblex::app
