// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/ship_icon.hpp"

#include <algorithm>

#include "device/machine.hpp"
#include "device/palette.hpp"
#include "game/game.hpp"

namespace tumblex::app {
namespace {

using device::Rgb;

// build_images() only draws and captures: no time passes, no key is read.
class StillHost : public device::Host {
 public:
  void time_moves(device::Machine&, device::Time, device::Time) override {}
  // Answers at once with the time it was given, so a wait can neither block nor move the clock.
  device::Time wait_for_press(device::Machine&, device::Time now) override { return now; }
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The ship's cells and its ring on a grid with one spare cell on every side.
struct Grid {
  int width = 0, height = 0;
  std::vector<Rgba> cells;
  Rgba& at(int x, int y) { return cells[static_cast<std::size_t>(y * width + x)]; }
};

Grid ship_grid() {
  StillHost host;
  device::Machine machine{host, 0};
  game::Game game(machine);
  machine.set_mode();
  game.build_images();
  const auto& image = game.images().ship_image;
  const auto& palette = device::default_palette();
  const Rgb field = palette[0];

  // The bounding box of what is not the field's colour.
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  // Compares colours and not palette indexes, so another index with the field's colour counts as
  // background too.
  auto shows = [&](int x, int y) { return !(palette[image.at(x, y)] == field); };
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (shows(x, y)) {
        // The box starts inside out, its low edges at the image's size and its high ones at -1, so
        // the first pixel that shows sets all four.
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }

  // The box is x1 - x0 + 1 cells wide and the ring adds one on each side: columns 2 to 9 are 8
  // cells and make a grid 10 wide.
  Grid grid{x1 - x0 + 3, y1 - y0 + 3, {}};
  grid.cells.resize(static_cast<std::size_t>(grid.width * grid.height));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!shows(x, y)) continue;
      // The ship's pixel belongs at offset 1, 1, so offsets 0 to 2 cover it and its eight
      // neighbours, corners included.
      for (int dy = 0; dy <= 2; ++dy)
        for (int dx = 0; dx <= 2; ++dx) {
          Rgba& ring = grid.at(x - x0 + dx, y - y0 + dy);
          if (ring.a == 0) ring = {field.r, field.g, field.b, 255};
        }
    }
  // The ship's colours go over the ring laid beneath them; gaps inside the ship that touch it stay
  // opaque in the field's colour.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (shows(x, y)) {
        const Rgb c = palette[image.at(x, y)];
        grid.at(x - x0 + 1, y - y0 + 1) = {c.r, c.g, c.b, 255};
      }
  return grid;
}

}  // namespace

std::vector<std::uint32_t> ship_icon(int size) {
  Grid grid = ship_grid();
  // For size 32 and a 10 by 9 grid both quotients are 3: the picture is 30 by 27, with 1 pixel
  // free at the left and 2 at the top.
  const int scale = std::max(1, std::min(size / grid.width, size / grid.height));
  const int left = (size - grid.width * scale) / 2, top = (size - grid.height * scale) / 2;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
  for (int y = 0; y < grid.height * scale; ++y)
    for (int x = 0; x < grid.width * scale; ++x) {
      // The division repeats each cell over a square of pixels: at scale 3, x from 0 to 2 reads
      // cell 0.
      const Rgba c = grid.at(x / scale, y / scale);
      // Widened before the shift, because a uint8_t becomes an int and 255 << 24 does not fit in
      // one. Pixels outside the grid keep their initial 0, fully transparent.
      pixels[static_cast<std::size_t>((top + y) * size + left + x)] =
          std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
  return pixels;
}

}  // namespace tumblex::app
