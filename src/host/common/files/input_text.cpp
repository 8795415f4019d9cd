#include "host/common/files/input_text.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "host/common/files/file_system.hpp"

namespace tumblex::host {

bool read_input_text(const std::string& path, std::string& text, std::string& why) {
  const bool standard = path == "-";
  const int fd = standard ? fileno(stdin) : files::open_to_read(path);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    why = standard && errno == EBADF ? "it is closed" : std::strerror(errno);
    if (fd >= 0 && !standard) ::close(fd);
    return false;
  }
  bool ok = true;
  if (S_ISDIR(st.st_mode)) {
    why = "it is a folder";
    ok = false;
  } else if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    why = ::isatty(fd) ? "it is a terminal, not a file or a pipe" : "it is not a file or a pipe";
    ok = false;
  }
  char block[65536];
  while (ok) {
    const auto n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ok = false;
    }
    if (n <= 0) break;
    text.append(block, static_cast<std::size_t>(n));
  }
  if (!standard) ::close(fd);
  return ok;
}

}  // namespace tumblex::host
