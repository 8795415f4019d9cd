#pragma once
#include <array>
#include <cstdint>

#include "device/display.hpp"

namespace tumblex::web {

// The machine's screen on the page's canvas: 320 x 200 palette indices become
// RGBA through the VGA palette, sent only when the picture has changed.
class CanvasScreen {
 public:
  CanvasScreen();
  // Shows the display unless it is the picture shown last.
  void present(const device::Display& display);
  // A new machine: its display counts revisions from the start again.
  void forget() { shown_ = false; }

 private:
  std::array<std::uint32_t, 256> rgba_of_index_{};
  std::array<std::uint32_t, device::kScreenWidth * device::kScreenHeight> rgba_{};
  const device::Display* shown_display_ = nullptr;
  std::uint64_t shown_revision_ = 0;
  bool shown_ = false;
};

}  // namespace tumblex::web
