// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

namespace tumblex::app {

// tumblex link FILE.keys | tumblex link --read LINK: one of the two is given.
struct LinkOptions {
  std::string file;  // the recording whose link to print
  std::string read;  // the link whose recording to print
  std::string page;  // the page's address the link goes to (else the settings', else the home page)
};
int run_link(const LinkOptions& options);

}  // namespace tumblex::app
