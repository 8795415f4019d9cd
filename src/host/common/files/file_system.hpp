// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tumblex::host::files {

// The system calls the hosts' files need, the same on every system. Functions
// that fail return -1 or false and leave the reason in errno.

// What tells two names of one file apart from two files: the device and inode,
// or on Windows the volume and file index.
struct FileKey {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool device = false;  // a character device (/dev/null, a terminal, NUL)
  friend bool operator==(const FileKey&, const FileKey&) = default;
};
std::optional<FileKey> key_of_path(const std::string& path);  // follows links
std::optional<FileKey> key_of_fd(int fd);

// Write-only and binary: a new file that must not exist yet, or one that does.
int open_new(const std::string& path);
int open_existing(const std::string& path);
// Read-only and binary.
int open_to_read(const std::string& path);
// No LF becomes CR LF (Windows).
void binary_mode(int fd);

// Hands the file's data to the disk.
bool sync(int fd);
// Gives the file the permissions `mode` (where the system has them).
void set_permissions(int fd, int mode);
// Renames `from` over `to`, replacing it.
bool replace(const std::string& from, const std::string& to);
// Whether the file that is there may be replaced: not when it is read-only (its
// owner may not write it, whoever runs the program, root too; on Windows its
// read-only attribute) nor when this process may not write it.
bool may_write(const std::string& path);
// The file a symbolic link names, or `path` itself.
std::string link_target(const std::string& path);

}  // namespace tumblex::host::files
