#pragma once
#include <cstdint>

namespace tumblex::host {

// RGB pictures (R, G, B per pixel, row by row) in the layouts encoders take.

// B, G, R and an unused byte per pixel, unchanged values.
void rgb_to_bgr0(const std::uint8_t* rgb, int w, int h, std::uint8_t* out, int stride);

}  // namespace tumblex::host
