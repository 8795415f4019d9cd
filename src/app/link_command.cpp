#include "app/link_command.hpp"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/play_game.hpp"
#include "app/script_source.hpp"
#include "app/settings_file.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/share_link.hpp"

#ifndef TUMBLEX_HOMEPAGE
#define TUMBLEX_HOMEPAGE ""
#endif

namespace tumblex::app {
namespace {

constexpr const char* kUsage =
    "Usage: tumblex link [--page URL] FILE.keys  print the address that replays the recording\n"
    "                                            in the browser version: the page's address\n"
    "                                            (URL, else page-address in the settings\n"
    "                                            file, else the home page), then #k=...\n"
    "       tumblex link --read LINK             print the recording a link (or its fragment)\n"
    "                                            holds\n"
    "A link also works wherever a key script is read: --keys LINK, --replay LINK.\n";

// The page address and the fragment as one address: a folder's address (no file
// name at its end) gets its slash.
std::string whole_address(std::string page, const std::string& fragment) {
  const auto path = page.find('/', page.find("://") + 3);
  const std::string_view last = path == std::string::npos
                                    ? std::string_view()
                                    : std::string_view(page).substr(page.rfind('/') + 1);
  if (page.find('?') == std::string::npos && last.find('.') == std::string_view::npos &&
      !page.ends_with("/"))
    page += "/";
  return page + fragment;
}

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
  std::string page;
  bool page_given = false;
  if (argc == 3 && std::string_view(argv[0]) == "--page") {
    page = argv[1];
    page_given = true;
    argc -= 2;
    argv += 2;
    if (const std::string problem = page_address_problem(page); !problem.empty())
      return fail("link: --page: " + problem, 2);
  }
  if (argc != 1 || std::string_view(argv[0]).starts_with("-")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The file's text as it is, claims and comments included; it must read as a script.
  const std::string path = argv[0];
  std::string text;
  if (!host::load_key_script(path, message, &text)) return fail(message, 2);
  const std::string settings = default_settings_path();
  if (!page_given && !settings.empty()) {
    try {
      page = settings_page_address(settings);
    } catch (const SettingsLineError& e) {
      return fail(settings + ":" + std::to_string(e.line) + ": " + e.reason, 2);
    }
  }
  if (page.empty()) page = TUMBLEX_HOMEPAGE;
  const std::string fragment = host::link_of_recording(text);
  if (page.empty()) {
    std::printf("%s\n", fragment.c_str());
    std::fprintf(stderr,
                 "tumblex: link: this is the fragment; put the page's address in front of it "
                 "(or give it: --page URL, or page-address = URL in %s)\n",
                 settings.empty() ? "the settings file" : settings.c_str());
    return 0;
  }
  std::printf("%s\n", whole_address(page, fragment).c_str());
  return 0;
}

}  // namespace tumblex::app
