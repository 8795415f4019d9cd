#pragma once
#include <string>

#include "host/common/key_script.hpp"
#include "host/common/run_claims.hpp"

namespace tumblex::app {

// Writes the key script read from `keys` (its text as it was, less any old
// claims: `link_text` when it came from a link, the script as parsed when it
// came from standard input) with `claims` at its end to `out`, whole or not at
// all (an OutputFile), so that a failed write leaves `out` as it was.
bool stamp_file(const std::string& keys, const std::string& link_text,
                const host::KeyScript& script, const host::Claims& claims, const std::string& out,
                std::string& error);

}  // namespace tumblex::app
