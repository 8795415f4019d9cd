// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/link_command.hpp"

#include <cstdio>
#include <string>

#include "app/play_game.hpp"
#include "app/script_source.hpp"
#include "app/settings_file.hpp"
#include "host/common/files/quoted_text.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/share_link.hpp"

#ifndef TUMBLEX_HOMEPAGE
#define TUMBLEX_HOMEPAGE ""
#endif

namespace tumblex::app {
namespace {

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

// Two modes: with a link to read, prints the recording inside it; otherwise makes a link from a
// script file. Returns 2 for input or settings it refuses and 1 when standard output cannot be
// written.
int run_link(const LinkOptions& options) {
  std::string error;
  if (!options.read.empty()) {
    std::string text;
    if (!host::is_share_link(options.read))
      return fail("link: not a recording's link (no #k= in it)", 2);
    if (!load_script(options.read, error, &text)) return fail(error, 2);
    // Written by length, so the text comes out byte for byte with no newline added.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // The page comes from the option first, then the settings file, then the built-in
  // TUMBLEX_HOMEPAGE; the first that is not empty wins.
  std::string page = options.page;
  if (!page.empty())
    if (const std::string problem = page_address_problem(page); !problem.empty())
      return fail("link: --page: " + problem, 2);
  // The file's text as it is, claims and comments included; it must read as a script.
  std::string text;
  if (!host::load_key_script(options.file, error, &text)) return fail(error, 2);
  const std::string settings = default_settings_path();
  // The settings are read only when no page was given, so a bad line in them cannot stop a run
  // that names its page.
  if (page.empty() && !settings.empty()) {
    try {
      page = settings_page_address(settings);
    } catch (const SettingsLineError& e) {
      return fail(host::printable_text(settings) + ":" + std::to_string(e.line) + ": " + e.reason,
                  2);
    }
  }
  if (page.empty()) page = TUMBLEX_HOMEPAGE;
  const std::string fragment = host::link_of_recording(text);
  if (page.empty()) {
    std::printf("%s\n", fragment.c_str());
    // The hint goes to standard error, so standard output carries the fragment alone and can be
    // piped.
    std::fprintf(stderr,
                 "tumblex: link: this is the fragment; put the page's address in front of it "
                 "(or give it: --page URL, or page-address = URL in %s)\n",
                 settings.empty() ? "the settings file" : host::printable_text(settings).c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::printf("%s\n", whole_address(page, fragment).c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tumblex::app
