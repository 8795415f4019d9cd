#include "app/script_source.hpp"

#include "host/common/recordings/share_link.hpp"

namespace tumblex::app {

std::optional<host::KeyScript> load_script(const std::string& source, std::string& message,
                                           std::string* text) {
  if (!host::is_share_link(source)) return host::load_key_script(source, message, text);
  std::string error;
  auto recording = host::recording_of_link(source, error);
  if (!recording) {
    message = "the link: " + error;
    return std::nullopt;
  }
  host::ScriptError script_error;
  auto script = host::parse_key_script(*recording, script_error);
  if (!script)
    message =
        "the link's recording:" + std::to_string(script_error.line) + ": " + script_error.what;
  if (text != nullptr) *text = std::move(*recording);
  return script;
}

}  // namespace tumblex::app
