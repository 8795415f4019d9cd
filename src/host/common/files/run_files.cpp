// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/run_files.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "host/common/files/file_system.hpp"
#include "host/common/files/quoted_text.hpp"

namespace tumblex::host {
namespace {

// A file that is there, or a name not yet taken in a folder that is.
struct Identity {
  // Of the file itself, or of its folder when `name` is set.
  files::FileKey key;
  std::string name;  // empty: the file itself
  // A character device (/dev/null) may take several outputs.
  bool same(const Identity& o) const { return !key.device && key == o.key && name == o.name; }
};

std::string shown(const std::string& path, bool output) {
  if (path != "-") return printable_text(path);
  return output ? "(standard output)" : "(standard input)";
}

std::optional<Identity> input_identity(const std::string& path) {
  const auto key = path == "-" ? files::key_of_fd(fileno(stdin)) : files::key_of_path(path);
  if (!key) return std::nullopt;  // reading it says why
  return Identity{*key, {}};
}

// The output's identity; nothing, with the reason in `error`, when it cannot be one.
std::optional<Identity> output_identity(const std::string& path, std::string& error) {
  // Standard output is identified by its descriptor, so when it is redirected to a file that is
  // also an input, the two compare equal.
  if (path == "-") {
    if (const auto key = files::key_of_fd(fileno(stdout))) return Identity{*key, {}};
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = "it is a folder";
      return std::nullopt;
    }
    if (const auto key = files::key_of_path(path)) return Identity{*key, {}};
    error = std::strerror(errno);
    return std::nullopt;
  }
  // Only a name that does not exist yet goes on to be identified by its folder; other failures of
  // stat end here.
  if (errno != ENOENT) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  // For out/run.wav this gives folder "out/", named "out" and name "run.wav"; for /run.wav both
  // folder and named are "/", and a bare run.wav is looked up in ".".
  const auto slash = path.find_last_of("/\\");
  const bool bare = slash == std::string::npos;
  const std::string folder = bare ? "." : path.substr(0, slash + 1);
  const std::string named = bare || slash == 0 ? folder : path.substr(0, slash);
  const std::string name = bare ? path : path.substr(slash + 1);
  const auto key = files::key_of_path(folder);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !key) {
    error = "there is no folder " + printable_text(named);
    return std::nullopt;
  }
  // Two spellings of a file not there yet, such as run.wav and ./run.wav, match by the folder's
  // key and this name.
  return Identity{*key, name};
}

}  // namespace

void RunFiles::input(const std::string& path, std::string what) {
  inputs_.push_back({path, std::move(what)});
}

void RunFiles::output(const std::string& path, std::string what, bool may_be_an_input) {
  outputs_.push_back({path, std::move(what), may_be_an_input});
}

// Collects identities in `seen`, inputs first and then each output as it passes, so an output is
// compared with the inputs and with the outputs before it.
bool RunFiles::check(std::string& error) const {
  std::vector<std::pair<Identity, const File*>> seen;
  for (const File& in : inputs_)
    if (auto id = input_identity(in.path)) seen.push_back({*id, &in});
  // Counted from `seen`, not inputs_: with three inputs, one of them without a key, this is 2, and
  // indexes 0 and 1 are the inputs.
  const std::size_t inputs = seen.size();
  for (const File& out : outputs_) {
    std::string reason;
    const auto id = output_identity(out.path, reason);
    if (!id) {
      error = "cannot write " + out.what + " " + shown(out.path, true) + ": " + reason;
      return false;
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
      // may_be_an_input lifts only the clash with inputs; two outputs on one file are still
      // refused.
      if (!seen[i].first.same(*id) || (i < inputs && out.may_be_an_input)) continue;
      error = out.what + " " + shown(out.path, true) + " is the same file as " +
              seen[i].second->what + " " + shown(seen[i].second->path, i >= inputs) +
              "; nothing was written";
      return false;
    }
    seen.push_back({*id, &out});
  }
  return true;
}

}  // namespace tumblex::host
