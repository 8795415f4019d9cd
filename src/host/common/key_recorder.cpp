/*
 * Writes a key script through stdio: open() puts the heading and the start tick, then add() and
 * add_lines() append, each flushing at once. A failed write only sets failed_, and the session
 * goes on until close() reports it. With no file open, adding does nothing and close() succeeds.
 */
#include "host/common/key_recorder.hpp"

#include <cerrno>
#include <cstring>

#include "device/key_names.hpp"

namespace tumblex::host {

KeyRecorder::~KeyRecorder() {
  if (file_ != nullptr) std::fclose(file_);
}

bool KeyRecorder::open(const std::string& path, std::uint64_t start_tick, std::string& error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");  // LF line ends on every system
  if (file_ == nullptr) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  // A heading that cannot be written still lets open() return true; close() gives the failure.
  if (std::fprintf(file_, "# tumblex key recording\nstart %llu\n",
                   static_cast<unsigned long long>(start_tick)) < 0 ||
      std::fflush(file_) != 0)
    failed_ = true;
  return true;
}

void KeyRecorder::add(std::uint64_t tick, const device::KeyPress& press) {
  if (file_ == nullptr) return;
  const auto name = device::name_of_key(press);
  if (std::fprintf(file_, "%llu %.*s\n", static_cast<unsigned long long>(tick),
                   static_cast<int>(name.view().size()), name.view().data()) < 0 ||
      std::fflush(file_) != 0)
    failed_ = true;
}

void KeyRecorder::add_lines(std::string_view text) {
  if (file_ == nullptr) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    failed_ = true;
}

bool KeyRecorder::close(std::string& error) {
  if (file_ == nullptr) return true;
  // fclose comes first in the condition so that the file is closed even when failed_ is already
  // set.
  const bool ok = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  if (!ok) error = "cannot write the recording " + path_ + ": " + std::strerror(errno);
  return ok;
}

}  // namespace tumblex::host
