#pragma once
#include <string>

#include "host/common/recordings/run_claims.hpp"

namespace tumblex::app {

// Writes the key script's text as it was read (less any old claims) with
// `claims` at its end to `out`, whole or not at all (an OutputFile), so that a
// failed write leaves `out` as it was.
bool stamp_file(const std::string& script_text, const host::Claims& claims, const std::string& out,
                std::string& error);

}  // namespace tumblex::app
