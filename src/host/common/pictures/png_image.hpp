// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "device/display.hpp"
#include "device/palette.hpp"
#include "host/common/files/output_file.hpp"

namespace tumblex::host {

// Writes the screen as an 8-bit indexed PNG with the palette in the file into
// `file` (open), which its owner then puts in place; false once the file has failed.
bool write_indexed_png(OutputFile& file, const device::Pixels& pixels,
                       const device::Palette& palette);

// A picture on its own (F12): written whole to `path` or not at all. False with a
// one-line error.
bool save_indexed_png(const std::string& path, const device::Pixels& pixels,
                      const device::Palette& palette, std::string& error);

}  // namespace tumblex::host
