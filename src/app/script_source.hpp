// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <string>

#include "host/common/recordings/key_script.hpp"

namespace tumblex::app {

// A key script from a file, standard input ("-") or a recording's link (see
// `tumblex link`); `text`, when given, gets its text as read (a link's recording).
std::optional<host::KeyScript> load_script(const std::string& source, std::string& error,
                                           std::string* text = nullptr);

}  // namespace tumblex::app
