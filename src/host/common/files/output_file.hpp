// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tumblex::host {

// One output of a run, written whole or not at all. A regular file (or one that
// does not exist yet) is written to PATH.part beside it and renamed over PATH by
// finish(), so an interrupted or failed run leaves the old file as it was; a pipe,
// a device or "-" (standard output) is written directly. The first failed write
// is kept with its own reason, and every later write is refused.
class OutputFile {
 public:
  // `what` names the output in messages: "the trace", "the recording".
  explicit OutputFile(std::string what) : what_(std::move(what)) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An output not finished is discarded.
  ~OutputFile() { discard(); }

  // False with a one-line error when it cannot be written (PATH.part already
  // there included: it may hold what a stopped run left). `shown`: the name
  // messages give it, when not PATH (a file of an OutputFolder).
  bool open(const std::string& path, std::string& error, const std::string& shown = {});
  bool on() const { return fd_ >= 0; }
  // The temporary file (PATH.part) of a regular file, for a writer that opens it
  // by name and seeks in it (a video's muxer), writing through it instead of
  // write(); empty when the output is written directly.
  const std::string& temporary_path() const { return temp_; }

  // Buffered; false once anything has failed.
  bool write(std::string_view bytes);
  // Hands what is buffered to the system; false once anything has failed.
  bool flush();
  bool failed() const { return error_number_ != 0; }
  // Keeps a failure its writer found other than by write() (errno's number); the
  // first failure is the one reported.
  void fail(int error_number);
  // "cannot write the trace PATH: reason" after a failure.
  std::string error() const;

  // Flushes and closes, the file still out of place: a run settles all its
  // outputs before it puts any in place. False with the error otherwise.
  bool settle(std::string& error);
  // Settles and puts the file in place; false with the error otherwise (and the
  // old file, if any, stays).
  bool finish(std::string& error);
  // Closes and removes the temporary file; the old file stays.
  void discard();

 private:
  void close_fd();

  std::string what_;
  std::string path_;    // as the player named it
  std::string target_;  // where finish() puts it (a link followed); empty: written directly
  std::string temp_;
  int fd_ = -1;
  bool own_fd_ = false;
  int keep_mode_ = -1;  // the replaced file's permissions
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_number_ = 0;
};

// Removes every unfinished PATH.part of this process when SIGINT, SIGTERM, SIGHUP
// or SIGPIPE (a reader gone) ends it, then ends it as that signal would. For runs
// that do not catch those signals themselves. A handler set before (a module's own
// copy of this one) is called after the unlinks; a signal ignored when the program
// started (nohup) stays ignored.
void remove_unfinished_outputs_on_signals();

// For OutputFolder: its temporary folder, whose files are named 1 to `files`, is
// removed with them by those signals, until it is forgotten.
void note_unfinished_folder(const std::string& path, int files);
void forget_unfinished_folder(const std::string& path);

}  // namespace tumblex::host
