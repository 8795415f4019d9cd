#include "app/trace_diff.hpp"

#include <cstdio>
#include <optional>

#include "app/play_game.hpp"
#include "host/common/files/input_text.hpp"
#include "host/common/recordings/json_fields.hpp"
#include "host/common/recordings/key_script.hpp"

namespace tumblex::app {
namespace {

std::string_view next_line(std::string_view text, std::size_t& pos) {
  std::size_t eol = text.find('\n', pos);
  if (eol == std::string_view::npos) eol = text.size();
  std::string_view line = text.substr(pos, eol - pos);
  pos = eol + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string shortened(std::string_view s) {
  constexpr std::size_t kShown = 100;
  return s.size() <= kShown ? std::string(s) : std::string(s.substr(0, kShown)) + "...";
}

// "record 12 (frame 9)" or "record 3 (screen)".
std::string record_name(std::size_t number, std::string_view line) {
  std::string out = "record " + std::to_string(number);
  std::string_view ev = host::json_field(line, "ev");
  if (ev.size() >= 2) {
    out += " (" + std::string(ev.substr(1, ev.size() - 2));
    if (ev == "\"frame\"") out += " " + std::string(host::json_field(line, "n"));
    out += ")";
  }
  return out;
}

std::string field_difference(std::string_view a, std::string_view b, std::string_view a_name,
                             std::string_view b_name) {
  std::size_t pa = 0, pb = 0;
  host::JsonField fa, fb;
  bool bad_a = false, bad_b = false;
  for (;;) {
    const bool has_a = host::next_json_field(a, pa, fa, bad_a);
    const bool has_b = host::next_json_field(b, pb, fb, bad_b);
    if (bad_a || bad_b) break;
    if (!has_a && !has_b) break;
    if (has_a && has_b && fa.name == fb.name) {
      if (fa.value == fb.value) continue;
      return "field " + std::string(fa.name) + ": " + shortened(fa.value) + " in " +
             std::string(a_name) + ", " + shortened(fb.value) + " in " + std::string(b_name);
    }
    auto only = [](const host::JsonField& f, bool has) {
      return has ? "field " + std::string(f.name) + " " + shortened(f.value)
                 : std::string("no more fields");
    };
    return only(fa, has_a) + " in " + std::string(a_name) + ", " + only(fb, has_b) + " in " +
           std::string(b_name);
  }
  return shortened(a) + " in " + std::string(a_name) + ", " + shortened(b) + " in " +
         std::string(b_name);
}

std::optional<std::string> read_file(const std::string& path) {
  std::string text;
  std::string why;
  if (!host::read_input_text(path, text, why)) {
    fail("cannot read the trace " + path + ": " + why, 2);
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::string first_trace_difference(std::string_view a, std::string_view b, std::string_view a_name,
                                   std::string_view b_name) {
  std::size_t pa = 0, pb = 0;
  for (std::size_t number = 1;; ++number) {
    const bool more_a = pa < a.size();
    const bool more_b = pb < b.size();
    if (!more_a && !more_b) return {};
    const std::string_view la = more_a ? next_line(a, pa) : std::string_view();
    const std::string_view lb = more_b ? next_line(b, pb) : std::string_view();
    if (more_a && more_b && la == lb) continue;
    if (!more_a || !more_b) {
      const std::string_view longer = more_a ? la : lb;
      return record_name(number, longer) + ": " + std::string(more_a ? b_name : a_name) +
             " ends here, " + std::string(more_a ? a_name : b_name) + " goes on with " +
             shortened(longer);
    }
    return record_name(number, la) + ": " + field_difference(la, lb, a_name, b_name);
  }
}

int run_trace_diff(int argc, char** argv) {
  if (argc == 1 && (std::string_view(argv[0]) == "-h" || std::string_view(argv[0]) == "--help")) {
    std::printf(
        "Usage: tumblex diff A.jsonl B.jsonl\n"
        "Prints the first record and field where two traces differ; exit status 0 when\n"
        "they are the same, 1 when they differ.\n");
    return 0;
  }
  if (argc != 2) return fail("diff: expected two traces, A.jsonl B.jsonl", 2);
  const auto a = read_file(argv[0]);
  if (!a) return 2;
  const auto b = read_file(argv[1]);
  if (!b) return 2;
  const std::string difference = first_trace_difference(*a, *b, argv[0], argv[1]);
  if (difference.empty()) return 0;
  std::printf("%s\n", difference.c_str());
  return 1;
}

}  // namespace tumblex::app
