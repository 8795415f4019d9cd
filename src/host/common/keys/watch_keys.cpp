// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/keys/watch_keys.hpp"

namespace tumblex::host {
namespace {

// The PC's scan codes of the extended keys.
constexpr std::uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77,
                       kScanHome = 71, kScanEnd = 79;

}  // namespace

std::optional<WatchCommand> watch_command_of(const device::KeyPress& press) {
  using K = device::KeyPress::Kind;
  // The kind has to be settled before the code, because the numbers overlap: 80 is the Down arrow
  // as an extended key and 'P' as a character, so it means slower in one case and pause in the
  // other.
  if (press.kind == K::extended) {
    switch (press.code) {
      case kScanUp:
        return WatchCommand::faster;
      case kScanDown:
        return WatchCommand::slower;
      case kScanLeft:
        return WatchCommand::back;
      case kScanRight:
        return WatchCommand::forward;
      case kScanHome:
        return WatchCommand::to_start;
      case kScanEnd:
        return WatchCommand::to_end;
      default:
        return std::nullopt;
    }
  }
  // A press of Shift, Ctrl or Alt alone is no command.
  if (press.kind != K::character) return std::nullopt;
  switch (press.code) {
    case ' ':
    case 'p':
    case 'P':
      return WatchCommand::pause_resume;
    case '.':
    case ',':
      return WatchCommand::step;
    case '+':
    // '=' is the plus key without Shift, so faster needs no modifier, just as '-' needs none.
    case '=':
      return WatchCommand::faster;
    case '-':
      return WatchCommand::slower;
    default:
      return std::nullopt;
  }
}

// Only plain characters count: Ctrl+Q arrives as code 17 and Alt+Q as an extended key, and neither
// ends the watching.
bool ends_watching(const device::KeyPress& press) {
  return press.kind == device::KeyPress::Kind::character &&
         (press.code == device::kEsc || press.code == 'q' || press.code == 'Q');
}

// Written by hand, not derived from the switches above, so a changed key must be changed here too.
std::vector<KeyHelp> watch_key_help() {
  return {
      {"Space, P", "pause and go on"},     {".", "one frame on, paused"},
      {"Up / +, Down / -", "speed"},       {"Left, Right", "5 s back, on"},
      {"Home, End", "the start, the end"}, {"Esc, Q", "stop watching"},
  };
}

}  // namespace tumblex::host
