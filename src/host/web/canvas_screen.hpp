// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>

#include "device/display.hpp"

namespace tumblex::host {

// The machine's screen on the page's canvas: 320 x 200 palette indices become
// RGBA through the VGA palette.
class CanvasScreen {
 public:
  CanvasScreen();
  void present(const device::Display& display);

 private:
  std::array<std::uint32_t, 256> rgba_of_index_{};
  std::array<std::uint32_t, device::kScreenWidth * device::kScreenHeight> rgba_{};
};

}  // namespace tumblex::host
