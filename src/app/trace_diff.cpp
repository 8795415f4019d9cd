// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/trace_diff.hpp"

#include <cstdint>

#include "app/play_game.hpp"
#include "host/common/files/input_text.hpp"
#include "host/common/files/quoted_text.hpp"
#include "host/common/files/text_lines.hpp"
#include "host/common/recordings/json_fields.hpp"

namespace tumblex::app {
namespace {

constexpr std::size_t kShown = 100;  // characters of a value or record in a message

std::string shortened(std::string_view s) {
  return host::printable_text(s, kShown);
}

// "record 12 (frame 9)" or "record 3 (screen)".
std::string record_name(std::uint64_t number, std::string_view line) {
  std::string out = "record " + std::to_string(number);
  std::string_view ev = host::json_field(line, "ev");
  // The value still has its JSON quotes, hence the length of at least 2 and the cut at both ends:
  // "screen" with its quotes is 8 characters, of which the middle 6 are shown.
  if (ev.size() >= 2) {
    out += " (" + host::printable_text(ev.substr(1, ev.size() - 2), 40);
    if (ev == "\"frame\"") out += " " + host::printable_text(host::json_field(line, "n"), 40);
    out += ")";
  }
  return out;
}

// Walks both records field by field in step, so the order of fields counts: the same fields in
// another order are reported as a difference.
std::string field_difference(std::string_view a, std::string_view b, const std::string& a_name,
                             const std::string& b_name) {
  std::size_t pa = 0, pb = 0;
  host::JsonField fa, fb;
  bool bad_a = false, bad_b = false;
  for (;;) {
    const bool has_a = host::next_json_field(a, pa, fa, bad_a);
    const bool has_b = host::next_json_field(b, pb, fb, bad_b);
    // Tested before the ends, so that a record that is not well formed is not taken for one that
    // ran out of fields; both records are then quoted whole.
    if (bad_a || bad_b) break;
    // The lines differ but their fields do not, as when only the spacing is different: this too
    // ends in quoting both.
    if (!has_a && !has_b) break;
    if (has_a && has_b && fa.name == fb.name) {
      if (fa.value == fb.value) continue;
      return "field " + host::printable_text(fa.name, 40) + ": " + shortened(fa.value) + " in " +
             a_name + ", " + shortened(fb.value) + " in " + b_name;
    }
    // Here the names differ or one record has ended. With {"n":1,"x":2} against {"n":1} the
    // message is "field x 2" for the first and "no more fields" for the second. `has` decides,
    // since a field struct may still hold an earlier field.
    auto only = [](const host::JsonField& f, bool has) {
      return has ? "field " + host::printable_text(f.name, 40) + " " + shortened(f.value)
                 : std::string("no more fields");
    };
    return only(fa, has_a) + " in " + a_name + ", " + only(fb, has_b) + " in " + b_name;
  }
  return shortened(a) + " in " + a_name + ", " + shortened(b) + " in " + b_name;
}

// Both traces a line at a time, from memory or from files.
template <typename Lines>
std::string difference_of(Lines& a, Lines& b, std::string_view a_name, std::string_view b_name) {
  const std::string a_shown = host::printable_text(a_name);
  const std::string b_shown = host::printable_text(b_name);
  for (std::uint64_t number = 1;; ++number) {
    std::string_view la, lb;
    // Both sides are advanced before either result is tested, which keeps them on the same record
    // number.
    const bool more_a = a.next(la);
    const bool more_b = b.next(lb);
    if (!more_a && !more_b) return {};
    // Equal lines are passed over as plain text; JSON is looked at only for the first pair that
    // differs.
    if (more_a && more_b && la == lb) continue;
    if (!more_a || !more_b) {
      // If A has 3 records and B has 5, this is B's fourth: the message names record 4, says that
      // A ends there and quotes B's line.
      const std::string_view longer = more_a ? la : lb;
      return record_name(number, longer) + ": " + (more_a ? b_shown : a_shown) + " ends here, " +
             (more_a ? a_shown : b_shown) + " goes on with " + shortened(longer);
    }
    return record_name(number, la) + ": " + field_difference(la, lb, a_shown, b_shown);
  }
}

}  // namespace

std::string first_trace_difference(std::string_view a, std::string_view b, std::string_view a_name,
                                   std::string_view b_name) {
  host::TextLines lines_a(a);
  host::TextLines lines_b(b);
  return difference_of(lines_a, lines_b, a_name, b_name);
}

bool first_trace_file_difference(const std::string& a, const std::string& b,
                                 std::string& difference, std::string& error) {
  host::InputLines lines_a;
  host::InputLines lines_b;
  // A trace may be far longer than any whole input: only its lines are held.
  constexpr std::uint64_t kAnyLength = ~std::uint64_t{0};
  // The pairs hold pointers, so the loop works on the two readers themselves and copies neither
  // them nor the paths.
  for (const auto& [lines, path] : {std::pair{&lines_a, &a}, std::pair{&lines_b, &b}}) {
    if (!lines->open(*path, error, kAnyLength)) {
      error = "cannot read the trace " + host::printable_text(*path) + ": " + error;
      return false;
    }
  }
  difference = difference_of(lines_a, lines_b, a, b);
  // A read that breaks off must not pass for a trace that ends, so both readers are asked once the
  // comparison is over. `difference` is set by then and counts only when true is returned.
  for (const auto& [lines, path] : {std::pair{&lines_a, &a}, std::pair{&lines_b, &b}}) {
    if (lines->failed()) {
      error = "cannot read the trace " + host::printable_text(*path) + ": " + lines->error();
      return false;
    }
  }
  return true;
}

}  // namespace tumblex::app
