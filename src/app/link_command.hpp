#pragma once
#include <string>

namespace tumblex::app {

// tumblex link FILE.keys | tumblex link --read LINK: one of the two is given.
struct LinkOptions {
  std::string file;  // the recording whose link to print
  std::string read;  // the link whose recording to print
};
int run_link(const LinkOptions& options);

}  // namespace tumblex::app
