// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes given to the key script parser give a script or a
// one-line error, never a crash, a hang or a sanitizer report; a script that
// parses writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_checks.hpp"
#include "host/common/recordings/key_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tumblex::host;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ScriptError error;
  const auto script = parse_key_script(text, error);
  if (!script) {
    if (error.line < 1) std::abort();
    tumblex::fuzz::check_message(error.what);
    return 0;
  }
  ScriptError again_error;
  const auto again = parse_key_script(format_key_script(*script), again_error);
  if (!again || !(*again == *script)) std::abort();
  return 0;
}
