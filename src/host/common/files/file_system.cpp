// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tumblex::host::files {

#ifdef _WIN32

namespace {

// The caller keeps the handle and closes it. Both failures are reported as EBADF.
std::optional<FileKey> key_of_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
    errno = EBADF;
    return std::nullopt;
  }
  // Windows gives the index in two 32-bit halves; the high one is widened before the shift so that
  // no bits are lost.
  return FileKey{info.dwVolumeSerialNumber,
                 (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, false};
}

}  // namespace

std::optional<FileKey> key_of_path(const std::string& path) {
  // Access 0 asks for the file's attributes only, and full sharing lets the call succeed while
  // others have the file open. The backup flag is what lets a folder be opened.
  HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Every failure to open counts as a missing file here, whatever the system's reason was.
    errno = ENOENT;
    return std::nullopt;
  }
  const bool device = GetFileType(handle) == FILE_TYPE_CHAR;
  // Character devices all get the same key, so two of them compare equal.
  auto key = device ? std::optional<FileKey>(FileKey{0, 0, true}) : key_of_handle(handle);
  CloseHandle(handle);
  return key;
}

std::optional<FileKey> key_of_fd(int fd) {
  // The handle still belongs to the descriptor, so it is not closed here.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return std::nullopt;
  }
  // A pipe also takes this branch and shares the key of the devices.
  if (GetFileType(handle) != FILE_TYPE_DISK) return FileKey{0, 0, true};
  return key_of_handle(handle);
}

int open_new(const std::string& path) {
  // With _O_EXCL an existing file fails with EEXIST, which OutputFile::open tells apart from other
  // errors.
  return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int open_existing(const std::string& path) {
  return ::_open(path.c_str(), _O_WRONLY | _O_BINARY);
}

int open_to_read(const std::string& path) {
  return ::_open(path.c_str(), _O_RDONLY | _O_BINARY);
}

void binary_mode(int fd) {
  ::_setmode(fd, _O_BINARY);
}

bool sync(int fd) {
  return ::_commit(fd) == 0;
}

// Nothing to do here, so a replaced file's mode is not carried over on Windows.
void set_permissions(int, int) {}

bool replace(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // MoveFileExA does not set errno, so its error is translated: access denied keeps its meaning,
  // the rest becomes EIO.
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

bool may_write(const std::string& path) {
  // Mode 2 asks for write permission; a file that does not exist fails too.
  return ::_access(path.c_str(), 2) == 0;
}

std::string link_target(const std::string& path) {
  return path;
}

#else

namespace {

// Device and inode together name a file; an inode number alone can occur on two file systems.
FileKey key_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          S_ISCHR(st.st_mode)};
}

}  // namespace

std::optional<FileKey> key_of_path(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link and the file it names get the same key.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return key_of(st);
}

std::optional<FileKey> key_of_fd(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return key_of(st);
}

int open_new(const std::string& path) {
  // The umask still takes its bits away from 0666. O_EXCL also refuses a symbolic link at this
  // name.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int open_existing(const std::string& path) {
  // Nothing is truncated. O_NOCTTY keeps a terminal opened by name from becoming the controlling
  // one.
  return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

int open_to_read(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

void binary_mode(int) {}

bool sync(int fd) {
  // A file system that cannot sync (EINVAL) has nothing to hand over.
  return ::fsync(fd) == 0 || errno == EINVAL;
}

void set_permissions(int fd, int mode) {
  ::fchmod(fd, static_cast<mode_t>(mode));
}

bool replace(const std::string& from, const std::string& to) {
  // Replaces the target in one step, but only within one file system; OutputFile puts its
  // temporary file beside the target for that.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool may_write(const std::string& path) {
  // By its mode, not by access() alone, which root always passes: a file whose
  // owner may not write it is read-only for everyone. access() still refuses
  // another user's file and an immutable one (root too).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0;
}

std::string link_target(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, where stat would report the file behind it.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  // Given a null buffer, realpath allocates the result with malloc, hence the copy and the free.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // a link to nothing yet: replaced itself
  std::string target = resolved;
  std::free(resolved);
  return target;
}

#endif

}  // namespace tumblex::host::files
