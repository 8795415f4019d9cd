// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/canvas_screen.hpp"

#include <cstring>

#include "device/palette.hpp"
#include "host/web/page.hpp"

namespace tumblex::host {

CanvasScreen::CanvasScreen() {
  const auto& palette = device::default_palette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Bytes R, G, B, A in memory, as the canvas reads them.
    const std::uint8_t bytes[4] = {palette[i].r, palette[i].g, palette[i].b, 0xFF};
    std::memcpy(&rgba_of_index_[i], bytes, sizeof bytes);
  }
}

void CanvasScreen::present(const device::Display& display) {
  const auto& pixels = display.pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) rgba_[i] = rgba_of_index_[pixels[i]];
  page::show_picture(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
}

}  // namespace tumblex::host
