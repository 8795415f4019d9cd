// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/stamp_file.hpp"

namespace tumblex::app {

bool StampFile::settle(const host::RunEnding&, std::string& error) {
  if (!claims_) claims_.emplace();  // a run whose trace nothing watched
  // A failure is kept, and reported by settle.
  file_.write(host::without_claims(script_text_) + host::format_claims(claims_->finish(version_)));
  return file_.settle(error);
}

}  // namespace tumblex::app
