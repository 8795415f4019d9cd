/*
 * Writes trace lines to a file or, for the path "-", to standard output. Until open succeeds,
 * lines are dropped and close reports success. A failed write only sets a flag, which close turns
 * into the error.
 */
#include "host/common/trace_file.hpp"

#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace tumblex::host {
namespace {

// A trace has the same bytes on every system: no CR before each LF on Windows.
std::FILE* binary_stdout() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return stdout;
}

}  // namespace

TraceFile::~TraceFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TraceFile::open(const std::string& path, std::string& error) {
  path_ = path;
  file_ = path == "-" ? binary_stdout() : std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = "cannot write the trace " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void TraceFile::write_line(std::string_view line) {
  if (file_ == nullptr) return;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
      std::fputc('\n', file_) == EOF)
    failed_ = true;
}

bool TraceFile::close(std::string& error) {
  if (file_ == nullptr) return true;
  bool ok = std::fflush(file_) == 0 && !failed_;
  // Standard output is flushed but left open. fclose stands before ok so that && cannot skip it
  // after a failed flush.
  if (file_ != stdout) ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) error = "cannot write the trace " + path_ + ": " + std::strerror(errno);
  return ok;
}

}  // namespace tumblex::host
