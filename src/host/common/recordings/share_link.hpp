// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tumblex::host {

// A recording in a page address's fragment: "#k=" and the text, raw deflate
// then base64url (no padding). The fragment never reaches a server.
std::string link_of_recording(std::string_view text);

// Whether a command-line argument is such a link: the fragment itself or a
// whole address ending in one.
bool is_share_link(std::string_view arg);

// The recording a link holds; on failure nothing, with `error` saying why.
std::optional<std::string> recording_of_link(std::string_view link, std::string& error);

}  // namespace tumblex::host
