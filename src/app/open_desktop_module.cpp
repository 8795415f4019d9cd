// run_desktop() of a program whose window host is a module: opens it beside the
// program (a build tree) or where it installs, and runs the window there.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/desktop_module.hpp"
#include "app/run_desktop.hpp"

#ifndef TUMBLEX_MODULE_DIR
#define TUMBLEX_MODULE_DIR "../lib/tumblex"  // from the program's directory
#endif

namespace tumblex::app {
namespace {

std::string program_dir() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

int fail_to_open(const std::string& why) {
  std::fprintf(stderr, "tumblex: cannot open the window host: %s\n", why.c_str());
  return 1;
}

}  // namespace

int run_desktop(const Options& options) {
  const std::string dir = program_dir();
  std::string path = dir + "/" + kDesktopModuleFile;
  if (!exists(path)) path = dir + "/" TUMBLEX_MODULE_DIR "/" + kDesktopModuleFile;
  if (!exists(path))
    return fail_to_open(std::string(kDesktopModuleFile) + " is neither in " + dir + " nor in " +
                        dir + "/" TUMBLEX_MODULE_DIR);
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return fail_to_open(dlerror());
  using Entry = int (*)(const Options*, int);
  const auto entry = reinterpret_cast<Entry>(dlsym(module, kDesktopModuleEntry));
  if (entry == nullptr) return fail_to_open(path + " has no entry " + kDesktopModuleEntry);
  const int status = entry(&options, kDesktopModuleVersion);
  if (status < 0) return fail_to_open(path + " belongs to another version of the program");
  return status;
}

}  // namespace tumblex::app
