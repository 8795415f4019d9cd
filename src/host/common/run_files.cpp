/*
 * Checks that a run's outputs can go where they are named and that none would overwrite an input
 * or another output. Paths are first only gathered; the check then turns each into a device and
 * inode, or, for a file not yet made, its folder's device and inode plus the name. Comparing these
 * rather than the paths finds one file behind different spellings or links. Nothing is opened or
 * created on the way.
 */
#include "host/common/run_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace tumblex::host {
namespace {

// A file that is there, or a name not yet taken in a folder that is.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;     // empty: the file itself
  bool device = false;  // a character device (/dev/null) may take several outputs
  // This also lets one terminal be both standard input and standard output.
  bool same(const Identity& o) const {
    return !device && dev == o.dev && ino == o.ino && name == o.name;
  }
};

Identity of(const struct stat& st) {
  return {st.st_dev, st.st_ino, {}, S_ISCHR(st.st_mode)};
}

std::string shown(const std::string& path, bool output) {
  if (path != "-") return path;
  return output ? "(standard output)" : "(standard input)";
}

std::optional<Identity> input_identity(const std::string& path) {
  struct stat st {};
  const int ok = path == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(path.c_str(), &st);
  if (ok != 0) return std::nullopt;  // reading it says why
  return of(st);
}

std::optional<Identity> output_identity(const std::string& path, std::string& why) {
  struct stat st {};
  if (path == "-") {
    if (::fstat(STDOUT_FILENO, &st) == 0) return of(st);
    why = std::strerror(errno);
    return std::nullopt;
  }
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      why = "it is a folder";
      return std::nullopt;
    }
    return of(st);
  }
  if (errno != ENOENT) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  // For "out/run.txt" the folder is "out/", shown as "out", and the name is "run.txt". For
  // "/run.txt" the folder stays "/" in both, as cutting its slash would leave nothing.
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string named =
      slash == 0 || slash == std::string::npos ? folder : folder.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = "there is no folder " + named;
    return std::nullopt;
  }
  return Identity{st.st_dev, st.st_ino, name, false};
}

}  // namespace

void RunFiles::input(const std::string& path, std::string what) {
  inputs_.push_back({path, std::move(what)});
}

void RunFiles::output(const std::string& path, std::string what, bool may_be_an_input) {
  outputs_.push_back({path, std::move(what), may_be_an_input});
}

bool RunFiles::check(std::string& error) const {
  std::vector<std::pair<Identity, const File*>> seen;
  for (const File& in : inputs_)
    if (auto id = input_identity(in.path)) seen.push_back({*id, &in});
  // Indexes below this are inputs, those from it on are outputs. It can be less than
  // inputs_.size(), since inputs that could not be looked up are left out.
  const std::size_t inputs = seen.size();
  for (const File& out : outputs_) {
    std::string why;
    const auto id = output_identity(out.path, why);
    if (!id) {
      error = "cannot write " + out.what + " " + shown(out.path, true) + ": " + why;
      return false;
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
      // The exemption covers inputs only: two outputs to one file still clash.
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
