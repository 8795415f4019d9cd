// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: the trace comparison of `tumblex diff`. Two texts (the input
// cut at its first 0xFF byte) give no difference exactly when their lines are the
// same, else a one-line difference that quotes them escaped and cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/trace_diff.hpp"
#include "fuzz_checks.hpp"
#include "host/common/files/text_lines.hpp"

namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  tumblex::host::TextLines lines(text);
  for (std::string_view line; lines.next(line);) out.push_back(line);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = text.find('\xff');
  const std::string_view a = text.substr(0, cut);
  const std::string_view b =
      cut == std::string_view::npos ? a.substr(a.size() / 2) : text.substr(cut + 1);
  const std::string difference = tumblex::app::first_trace_difference(a, b, "A.jsonl", "B.jsonl");
  if (difference.empty() != (lines_of(a) == lines_of(b))) std::abort();
  // Its values are cut at 100 characters, its names at 40; a character escaped as
  // \xNN takes four bytes, so a message of two values, a name and a record's
  // name stays under 2 000 bytes.
  if (!difference.empty()) tumblex::fuzz::check_message(difference, 2000);
  if (!tumblex::app::first_trace_difference(a, a, "A.jsonl", "A.jsonl").empty()) std::abort();
  return 0;
}
