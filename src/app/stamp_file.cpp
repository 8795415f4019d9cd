#include "app/stamp_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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
  const std::string part = out + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + part + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  // std::filesystem's rename replaces an existing file on Windows too.
  std::error_code ec;
  if (ok) std::filesystem::rename(part, out, ec);
  if (ok && !ec) return true;
  error = "cannot write " + out + ": " + (ok ? ec.message() : std::strerror(errno));
  std::remove(part.c_str());
  return false;
}

}  // namespace tumblex::app
