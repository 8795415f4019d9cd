#include "app/link_command.hpp"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/play_game.hpp"
#include "app/script_source.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/share_link.hpp"

namespace tumblex::app {
namespace {

constexpr const char* kUsage =
    "Usage: tumblex link FILE.keys      print the page address fragment (#k=...) that\n"
    "                                   replays the recording in the browser version\n"
    "       tumblex link --read LINK    print the recording a link (or its fragment) holds\n"
    "A link also works wherever a key script is read: --keys LINK, --replay LINK.\n";

}  // namespace

int run_link(int argc, char** argv) {
  if (argc == 1 && (std::string_view(argv[0]) == "-h" || std::string_view(argv[0]) == "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string message;
  if (argc == 2 && std::string_view(argv[0]) == "--read") {
    std::string text;
    if (!host::is_share_link(argv[1]))
      return fail("link: not a recording's link (no #k= in it)", 2);
    if (!load_script(argv[1], message, &text)) return fail(message, 2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc != 1 || std::string_view(argv[0]).starts_with("-")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The file's text as it is, claims and comments included; it must read as a script.
  const std::string path = argv[0];
  std::string text;
  if (!host::load_key_script(path, message, &text)) return fail(message, 2);
  std::printf("%s\n", host::link_of_recording(text).c_str());
  return 0;
}

}  // namespace tumblex::app
