// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: the claims reader and the play digest's decoder. Any text
// gives no claims, whole claims or damaged ones with a one-line problem; whole
// claims compared with any run give a one-line difference or none, never an
// overflow; claims written out read back the same. The same lines as a trace go
// through the recorder, whose claims always read back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_checks.hpp"
#include "host/common/files/text_lines.hpp"
#include "host/common/recordings/run_claims.hpp"

namespace {

using namespace tumblex::host;

// A short run's claims to compare against.
Claims sample_claims() {
  ClaimsRecorder recorder;
  recorder.write_line(R"({"ev":"start","tick":3})");
  recorder.write_line(R"({"ev":"frame","n":1,"tick":4,"key":"","score":0})");
  recorder.write_line(R"({"ev":"frame","n":2,"tick":9,"key":" ","score":10})");
  recorder.write_line(R"({"ev":"frame","n":3,"tick":10,"key":"\u001b","score":10,"end":"quit"})");
  return recorder.finish("1.0.0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const Claims sample = sample_claims();
  const ReadClaims read = read_claims(text);
  if (read.state == ReadClaims::State::damaged) tumblex::fuzz::check_message(read.problem);
  if (read.state == ReadClaims::State::whole) {
    for (const Claims* other : {&sample, &read.claims}) {
      const std::string difference = first_difference(read.claims, *other);
      if (!difference.empty()) tumblex::fuzz::check_message(difference);
      if (!first_difference(*other, read.claims).empty() && difference.empty()) std::abort();
    }
    const bool kept_whole = read.claims.version.find('\r') == std::string::npos &&
                            read.claims.end.find('\r') == std::string::npos &&
                            read.claims.play.find('\r') == std::string::npos;
    const ReadClaims again = read_claims(format_claims(read.claims));
    if (kept_whole && (again.state != ReadClaims::State::whole || !(again.claims == read.claims)))
      std::abort();
  }
  ClaimsRecorder recorder;
  TextLines lines(text);
  for (std::string_view line; lines.next(line);) recorder.write_line(line);
  if (read_claims(format_claims(recorder.finish("1.0.0"))).state != ReadClaims::State::whole)
    std::abort();
  return 0;
}
