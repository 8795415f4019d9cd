// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/run_claims.hpp"

namespace tumblex::app {

// Replays a key script headless and returns the claims its run makes.
host::Claims replay_claims(const host::KeyScript& script);

// One line for a recording: "ok", "no claims" or the first difference; `holds`
// is false when the file has claims that the replay does not bear out, or
// cannot be read.
struct Verdict {
  std::string text;
  bool holds = true;
};
Verdict verify_recording(const std::string& path);

// tumblex verify [--jobs N] FILE...
struct VerifyOptions {
  std::vector<std::string> files;  // recordings or their links
  unsigned jobs = 0;               // files replayed at once; 0: one per core
};
int run_verify(const VerifyOptions& options);

}  // namespace tumblex::app
