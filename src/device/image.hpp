#pragma once
#include <cstdint>
#include <vector>

namespace tumblex::device {

// A captured rectangle of palette indices, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace tumblex::device
