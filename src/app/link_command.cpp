#include "app/link_command.hpp"

#include <cstdio>
#include <string>

#include "app/run_program.hpp"
#include "app/script_source.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/share_link.hpp"

namespace tumblex::app {

int run_link(const LinkOptions& options) {
  std::string error;
  if (!options.read.empty()) {
    std::string text;
    if (!host::is_share_link(options.read))
      return fail("link: not a recording's link (no #k= in it)", 2);
    if (!load_script(options.read, error, &text)) return fail(error, 2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // The file's text as it is, claims and comments included; it must read as a script.
  std::string text;
  if (!host::load_key_script(options.file, error, &text)) return fail(error, 2);
  std::printf("%s\n", host::link_of_recording(text).c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tumblex::app
