// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "device/key.hpp"
#include "host/common/files/output_file.hpp"

namespace tumblex::host {

// Writes a session as a key script while it is played. The recording grows in
// FILE.part, each press handed to the system at once, so that after a crash it
// holds every press made; close() puts it in place as FILE.
class KeyRecorder {
 public:
  // Writes the heading; false with the reason when it cannot be written.
  bool open(const std::string& path, std::uint64_t start_tick, std::string& error);
  bool on() const { return file_.on(); }
  // A press delivered at a tick counted from the start of the run; false once a
  // write has failed (error() says why).
  bool add(std::uint64_t tick, const device::KeyPress& press);
  // The tick the session stopped at: the last key line, so the recording replays to it.
  bool end(std::uint64_t tick);
  // Lines added at the end of the session (its claims), before it is closed.
  bool add_lines(std::string_view text);
  bool failed() const { return file_.failed(); }
  std::string error() const { return file_.error(); }
  // Flushes and closes it, still out of place (OutputFile::settle).
  bool settle(std::string& error) { return file_.settle(error); }
  // Puts the recording in place; false (with `error`) if a line could not be written.
  bool close(std::string& error) { return file_.finish(error); }
  // Drops it; an old file of that name stays.
  void discard() { file_.discard(); }

 private:
  bool line(std::string_view text);

  OutputFile file_{"the recording"};
};

}  // namespace tumblex::host
