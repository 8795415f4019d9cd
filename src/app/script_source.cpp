// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/script_source.hpp"

#include "host/common/recordings/share_link.hpp"

namespace tumblex::app {

std::optional<host::KeyScript> load_script(const std::string& source, std::string& error,
                                           std::string* text) {
  // Whatever is not a link, "-" included, goes to the file reader, which gets `error` and `text`
  // directly.
  if (!host::is_share_link(source)) return host::load_key_script(source, error, text);
  std::string link_error;
  auto recording = host::recording_of_link(source, link_error);
  if (!recording) {
    error = "the link: " + link_error;
    return std::nullopt;
  }
  host::ScriptError script_error;
  auto script = host::parse_key_script(*recording, script_error);
  if (!script)
    error = "the link's recording:" + std::to_string(script_error.line) + ": " + script_error.what;
  // Moved out only after the parser has read it, and handed over even when parsing failed, so a
  // caller can have the text together with the error.
  if (text != nullptr) *text = std::move(*recording);
  return script;
}

}  // namespace tumblex::app
