#pragma once
#include <string>

namespace tumblex::host {

// Reads a regular file or a pipe ("-": standard input) whole into `text`; anything
// else, or a failed read, is false with the reason in `why`.
bool read_input_text(const std::string& path, std::string& text, std::string& why);

}  // namespace tumblex::host
