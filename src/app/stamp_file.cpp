#include "app/stamp_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/common/output_file.hpp"

namespace tumblex::app {

bool stamp_file(const std::string& keys, const std::string& link_text,
                const host::KeyScript& script, const host::Claims& claims, const std::string& out,
                std::string& error) {
  std::string text = link_text;
  if (text.empty() && keys == "-") {
    text = host::format_key_script(script);
  } else if (text.empty()) {
    std::ifstream in(keys, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
      error = "cannot read the key script " + keys + " again: " + std::strerror(errno);
      return false;
    }
    text = buffer.str();
  }
  text = host::without_claims(text) + host::format_claims(claims);
  // Written whole or not at all, as every output of a run.
  host::OutputFile file("the stamped script");
  if (!file.open(out, error)) return false;
  file.write(text);  // a failure is kept, and reported by finish
  return file.finish(error);
}

}  // namespace tumblex::app
