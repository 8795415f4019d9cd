// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/key_recorder.hpp"

#include <cstdio>

#include "device/key_names.hpp"

namespace tumblex::host {

// Writes a key script line by line while play goes on, flushing after each addition. open comes
// first and puts down the heading and start tick; with no recording on, add, add_lines and end do
// nothing and report success, so callers need not ask. Single lines get their newline from line,
// while add_lines takes text that already has its own.
bool KeyRecorder::open(const std::string& path, std::uint64_t start_tick, std::string& error) {
  if (!file_.open(path, error)) return false;
  if (!line("# tumblex key recording\nstart " + std::to_string(start_tick))) {
    error = file_.error();
    file_.discard();
    return false;
  }
  return true;
}

bool KeyRecorder::line(std::string_view text) {
  return file_.write(text) && file_.write("\n") && file_.flush();
}

// Lines are built in place: presses come during play, which allocates nothing.
bool KeyRecorder::add(std::uint64_t tick, const device::KeyPress& press) {
  if (!on()) return true;
  const auto name = device::name_of_key(press);
  // The longest tick has 20 digits, so with the space and the final null 42 characters are left
  // for the key name. A name must keep to that, as n counts what the text needs, not what fitted.
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%llu %.*s", static_cast<unsigned long long>(tick),
                              static_cast<int>(name.view().size()), name.view().data());
  return line(std::string_view(text, static_cast<std::size_t>(n)));
}

bool KeyRecorder::add_lines(std::string_view text) {
  if (!on()) return true;
  return file_.write(text) && file_.flush();
}

bool KeyRecorder::end(std::uint64_t tick) {
  if (!on()) return true;
  char text[32];
  const int n = std::snprintf(text, sizeof text, "end %llu", static_cast<unsigned long long>(tick));
  return line(std::string_view(text, static_cast<std::size_t>(n)));
}

}  // namespace tumblex::host
