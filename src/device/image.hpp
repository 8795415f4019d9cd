// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <vector>

namespace tumblex::device {

// A captured rectangle of palette indices, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  // The same rows, each padded with zeros to 16 bytes, for images up to 16
  // wide (empty otherwise): XOR with a whole padded row leaves the pixels
  // beside the image as they are.
  std::vector<std::uint8_t> rows16;

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace tumblex::device
