// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/session_recording.hpp"

namespace tumblex::host {

bool SessionRecording::settle(const RunEnding& ending, std::string& error) {
  if (!claims_) claims_.emplace();  // a run whose trace nothing watched
  if (!recorder_.end(ending.end_tick) ||
      !recorder_.add_lines(format_claims(claims_->finish(version_)))) {
    error = recorder_.error();
    recorder_.discard();
    return false;
  }
  return recorder_.settle(error);
}

}  // namespace tumblex::host
