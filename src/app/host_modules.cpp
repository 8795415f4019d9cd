// SPDX-License-Identifier: GPL-2.0-or-later
// Finding and opening the program's modules.
#include "app/host_modules.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TUMBLEX_MODULE_DIR
// Must be a string literal, since it is joined to its neighbours at compile time. The build may
// define another.
#define TUMBLEX_MODULE_DIR "../lib/tumblex"  // from the program's directory
#endif

namespace tumblex::app {
namespace {

std::string program_dir() {
  char path[4096];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // Without a readable link the current directory stands in for the program's.
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Beside the program in a build tree; where it installs otherwise. Empty when in neither.
std::string module_path(const std::string& dir, const char* file) {
  // The build tree's place is tried first, so it wins when both hold the file.
  std::string path = dir + "/" + file;
  if (!exists(path)) path = dir + "/" TUMBLEX_MODULE_DIR "/" + file;
  return exists(path) ? path : "";
}

}  // namespace

bool host_module_installed(const char* file) {
  return !module_path(program_dir(), file).empty();
}

void* open_host_module(const char* file, const char* entry, std::string& error) {
  const std::string dir = program_dir();
  const std::string path = module_path(dir, file);
  if (path.empty()) {
    error = std::string(file) + " is neither in " + dir + " nor in " + dir + "/" TUMBLEX_MODULE_DIR;
    return nullptr;
  }
  // RTLD_NOW makes an unresolved symbol fail here, with a message, and not later in the middle of
  // a call. RTLD_LOCAL keeps the module's symbols out of later lookups.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = dlerror();
    return nullptr;
  }
  // The module is left open on success, as the returned address points into it. The caller casts
  // it to the entry's real type.
  void* function = dlsym(module, entry);
  if (function == nullptr) error = path + " has no " + entry;
  return function;
}

}  // namespace tumblex::app
