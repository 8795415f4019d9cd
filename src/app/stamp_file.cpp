#include "app/stamp_file.hpp"

#include "host/common/files/output_file.hpp"

namespace tumblex::app {

bool stamp_file(const std::string& script_text, const host::Claims& claims, const std::string& out,
                std::string& error) {
  const std::string text = host::without_claims(script_text) + host::format_claims(claims);
  // Written whole or not at all, as every output of a run.
  host::OutputFile file("the stamped script");
  if (!file.open(out, error)) return false;
  file.write(text);  // a failure is kept, and reported by finish
  return file.finish(error);
}

}  // namespace tumblex::app
