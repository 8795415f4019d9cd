/*
 * Repacks tightly packed three-byte pixels into four-byte ones with the first and third channels
 * swapped, stepping output rows by `stride` bytes so that rows may be padded.
 */
#include "host/video/picture_formats.hpp"

namespace tumblex::host {

void rgb_to_bgr0(const std::uint8_t* rgb, int w, int h, std::uint8_t* out, int stride) {
  for (int j = 0; j < h; ++j) {
    const std::uint8_t* s = rgb + static_cast<std::ptrdiff_t>(j) * w * 3;
    std::uint8_t* d = out + static_cast<std::ptrdiff_t>(j) * stride;
    for (int i = 0; i < w; ++i, s += 3, d += 4) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = 0;
    }
  }
}

}  // namespace tumblex::host
