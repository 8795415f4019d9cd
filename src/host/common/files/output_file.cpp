// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/output_file.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#define rmdir _rmdir
#else
#include <unistd.h>
#endif

#include "host/common/files/file_system.hpp"
#include "host/common/files/quoted_text.hpp"

namespace tumblex::host {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// The temporary files a signal must not leave behind: fixed slots, so that the
// handler needs nothing but unlink.
struct UnfinishedSlot {
  // The one type the language lets a signal handler share with the code it interrupts.
  volatile std::sig_atomic_t used = 0;
  char path[4096] = "";
};
std::array<UnfinishedSlot, 8> unfinished;

// Returns -1 when the path does not fit with its closing null or all slots are taken. The file is
// then written as usual, but a signal does not remove it.
int claim_slot(const std::string& path) {
  if (path.size() >= sizeof unfinished[0].path) return -1;
  for (std::size_t i = 0; i < unfinished.size(); ++i) {
    if (unfinished[i].used) continue;
    std::memcpy(unfinished[i].path, path.c_str(), path.size() + 1);
    // Set after the path is copied, so that the handler does not take up a half-written name.
    unfinished[i].used = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void release_slot(const std::string& path) {
  for (auto& slot : unfinished)
    if (slot.used && path == slot.path) slot.used = 0;
}

// The temporary folders of OutputFolders, their files named 1, 2, ...
struct UnfinishedFolder {
  // Set last when a slot is filled, as for the files above.
  volatile std::sig_atomic_t used = 0;
  volatile std::sig_atomic_t files = 0;
  char path[4096] = "";
};
std::array<UnfinishedFolder, 2> unfinished_folders;

// Only what a signal handler may call: the names are made by hand.
void remove_folder(const UnfinishedFolder& folder) {
  // Room for the slash, the digits and the closing null after the longest path.
  char name[sizeof folder.path + 16];
  std::size_t n = 0;
  while (folder.path[n] != '\0') {
    name[n] = folder.path[n];
    ++n;
  }
  name[n++] = '/';
  for (long i = 1; i <= folder.files; ++i) {
    char digits[16];
    int d = 0;
    // Gives the digits last one first, 12 as '2', '1'; the loop after it writes them out in
    // reverse.
    for (long v = i; v > 0; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
    std::size_t at = n;
    while (d > 0) name[at++] = digits[--d];
    name[at] = '\0';
    ::unlink(name);
  }
  ::rmdir(folder.path);
}

// A module has its own copy of these slots and its own handler: the handler found
// in place when this one is set is called after this one's unlinks.
using SignalHandler = void (*)(int);
constexpr int kHandled = 32;  // above every signal handled here
std::array<SignalHandler, kHandled> earlier{};

// Removes the temporary files first, then the folders, and only then passes the signal on, since
// neither the earlier handler nor the default action need return.
extern "C" void remove_unfinished_and_end(int signal_number) {
  for (auto& slot : unfinished)
    if (slot.used) ::unlink(slot.path);
  for (auto& folder : unfinished_folders)
    if (folder.used) remove_folder(folder);
  const SignalHandler next = signal_number < kHandled ? earlier[signal_number] : nullptr;
  if (next != nullptr && next != SIG_DFL && next != SIG_IGN) {
    next(signal_number);
    return;
  }
  // Back to the default before raising again: the process then ends by the signal itself, and its
  // parent sees that, instead of this handler being entered once more.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void handle(int signal_number) {
#ifndef _WIN32
  // A signal the program was started with ignored (nohup) stays ignored.
  struct sigaction now {};
  if (::sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) return;
#endif
  const SignalHandler was = std::signal(signal_number, &remove_unfinished_and_end);
  // On a second call the handler found is our own. Storing it would make it call itself without
  // end.
  if (was != &remove_unfinished_and_end && signal_number < kHandled) earlier[signal_number] = was;
}

}  // namespace

// Chooses between three ways to write: standard output, directly into something that is not a
// regular file, or into a temporary file that finish() renames. Only the last sets temp_, which
// settle(), finish() and discard() test. An output still open is discarded first.
bool OutputFile::open(const std::string& path, std::string& error, const std::string& shown) {
  discard();
  path_ = shown.empty() ? path : shown;
  error_number_ = 0;
  keep_mode_ = -1;
  auto refuse = [&](const std::string& why) {
    error = "cannot write " + what_ + " " + printable_text(path_) + ": " + why;
    close_fd();
    return false;
  };
  if (path == "-") {
    fd_ = fileno(stdout);
    own_fd_ = false;
    files::binary_mode(fd_);
  } else {
    // Through a link, the file it names is the one replaced.
    const std::string target = files::link_target(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return refuse("it is a folder");
    // A device or a named pipe cannot be replaced by renaming, so it is written directly.
    if (exists && !S_ISREG(st.st_mode)) {
      fd_ = files::open_existing(target);
      if (fd_ < 0) return refuse(std::strerror(errno));
      own_fd_ = true;
    } else {
      // A file the player has made read-only is not replaced either.
      if (exists && !files::may_write(target)) return refuse(std::strerror(EACCES));
      // The new file would otherwise get the default permissions; settle() puts these on it.
      if (exists) keep_mode_ = static_cast<int>(st.st_mode & 07777);
      // In the target's own folder, so that the rename stays within one file system.
      const std::string temp = target + ".part";
      fd_ = files::open_new(temp);
      if (fd_ < 0 && errno == EEXIST)
        return refuse(printable_text(temp) +
                      " is in the way (left by a run that was stopped?); move it away");
      if (fd_ < 0) return refuse(std::strerror(errno));
      own_fd_ = true;
      temp_ = temp;
      target_ = target;
      claim_slot(temp_);
    }
  }
  buffer_.resize(kBufferBytes);
  used_ = 0;
  return true;
}

void OutputFile::fail(int error_number) {
  // The first error is kept, as later ones tend to follow from it. 0 means no error, so a failure
  // without a number becomes EIO.
  if (error_number_ == 0) error_number_ = error_number != 0 ? error_number : EIO;
}

// True means taken into the buffer, not written out: an error may show only at a later write or in
// settle().
bool OutputFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed()) return false;
  // Flushes when the free space is too small: with 60000 of 65536 bytes used, 10000 more do not
  // fit in the 5536 left.
  if (bytes.size() > buffer_.size() - used_ && !flush()) return false;
  // The buffer is empty by now. Larger input goes out a buffer at a time: 150000 bytes are written
  // as 65536 and 65536, and the last 18928 stay buffered.
  if (bytes.size() > buffer_.size()) {
    std::memcpy(buffer_.data(), bytes.data(), buffer_.size());
    used_ = buffer_.size();
    return flush() && write(bytes.substr(buffer_.size()));
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

bool OutputFile::flush() {
  if (fd_ < 0 || failed()) return false;
  std::size_t done = 0;
  while (done < used_) {
    const auto n = ::write(fd_, buffer_.data() + done, static_cast<unsigned>(used_ - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so it is reported as a full disk.
      fail(n < 0 ? errno : ENOSPC);
      return false;
    }
    // The system may take only part of the bytes; the loop goes on from there.
    done += static_cast<std::size_t>(n);
  }
  used_ = 0;
  return true;
}

std::string OutputFile::error() const {
  return "cannot write " + what_ + " " + printable_text(path_) + ": " +
         (failed() ? std::strerror(error_number_) : "unknown reason");
}

void OutputFile::close_fd() {
  if (fd_ >= 0 && own_fd_) ::close(fd_);
  fd_ = -1;
  own_fd_ = false;
}

// Flushes, syncs and closes, but leaves the temporary file under its own name; finish() does the
// rename. On failure the temporary file is removed and the old target stays as it was.
bool OutputFile::settle(std::string& error) {
  if (fd_ >= 0) {
    // The result is not needed here: a failure is recorded and failed() tells of it below.
    flush();
    if (!temp_.empty() && !failed()) {
      // Whole on the disk before it takes the old file's place.
      if (keep_mode_ >= 0) files::set_permissions(fd_, keep_mode_);
      if (!files::sync(fd_)) fail(errno);
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    if (own_fd_ && ::close(fd_) != 0 && errno != EINTR) fail(errno);
    own_fd_ = false;
    // Cleared even when close failed, so that discard() does not close the same number again.
    fd_ = -1;
  }
  if (!failed()) return true;
  error = this->error();
  discard();
  return false;
}

bool OutputFile::finish(std::string& error) {
  if (!settle(error)) return false;
  // Standard output and files written directly have nothing to rename.
  if (temp_.empty()) return true;
  if (!files::replace(temp_, target_)) {
    fail(errno);
    error = this->error();
    discard();
    return false;
  }
  // Only after the rename: until then a signal must still find the temporary file.
  release_slot(temp_);
  temp_.clear();
  return true;
}

// Can be called at any time and more than once: with no open descriptor and no temporary file it
// only empties the buffer.
void OutputFile::discard() {
  close_fd();
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    release_slot(temp_);
    temp_.clear();
  }
  used_ = 0;
}

// Called again with the same path, it only updates the number of files. A new path takes a free
// slot; if it is too long or both slots are in use, nothing is noted.
void note_unfinished_folder(const std::string& path, int files) {
  for (auto& folder : unfinished_folders) {
    if (folder.used && path == folder.path) {
      folder.files = files;
      return;
    }
  }
  if (path.size() >= sizeof unfinished_folders[0].path) return;
  for (auto& folder : unfinished_folders) {
    if (folder.used) continue;
    std::memcpy(folder.path, path.c_str(), path.size() + 1);
    folder.files = files;
    folder.used = 1;
    return;
  }
}

// Only frees the slot; the folder itself is left alone.
void forget_unfinished_folder(const std::string& path) {
  for (auto& folder : unfinished_folders)
    if (folder.used && path == folder.path) folder.used = 0;
}

void remove_unfinished_outputs_on_signals() {
  for (int s : {SIGINT, SIGTERM}) handle(s);
#ifndef _WIN32
  // Windows has neither of these signals.
  for (int s : {SIGHUP, SIGPIPE}) handle(s);
#endif
}

}  // namespace tumblex::host
