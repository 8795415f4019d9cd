#pragma once
#include <string>

#include "device/display.hpp"
#include "device/palette.hpp"

namespace tumblex::host {

// Writes the screen as an 8-bit indexed PNG with the palette in the file.
// Returns false and sets `error` (one line) when the file cannot be written.
bool write_indexed_png(const std::string& path, const device::Pixels& pixels,
                       const device::Palette& palette, std::string& error);

}  // namespace tumblex::host
