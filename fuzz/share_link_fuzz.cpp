// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: the link reader. Any text given as a link gives a recording
// or a one-line error (a link that inflates past the limit included), never a
// crash; any text put in a link reads back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_checks.hpp"
#include "host/common/recordings/share_link.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tumblex::host;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  for (const std::string& link : {std::string(text), "#k=" + std::string(text)}) {
    const auto recording = recording_of_link(link, error);
    if (!recording) tumblex::fuzz::check_message(error);
  }
  const std::string link = link_of_recording(text);
  if (!is_share_link(link)) std::abort();
  const auto back = recording_of_link("https://example.org/tumblex/" + link, error);
  if (!back || *back != text) std::abort();
  return 0;
}
