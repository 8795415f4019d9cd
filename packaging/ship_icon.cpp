// Draws the application icon from the game's own ship sprite: the ship as it
// shows on the black field, at the largest whole-number scale that fits, ringed
// by one sprite pixel of that field so it reads on light and dark panels alike,
// on a transparent background.
//   ship_icon SIZE OUT.png
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "device/machine.hpp"
#include "device/palette.hpp"
#include "game/game.hpp"

namespace {

using tumblex::device::Rgb;

// build_images() only draws and captures: no time passes, no key is read.
class StillHost : public tumblex::device::Host {
 public:
  void time_moves(tumblex::device::Machine&, tumblex::device::Time,
                  tumblex::device::Time) override {}
  tumblex::device::Time wait_for_press(tumblex::device::Machine&,
                                       tumblex::device::Time now) override {
    return now;
  }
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
  tumblex::device::Machine machine{host, 0};
  tumblex::game::Game game(machine);
  machine.set_mode();
  game.build_images();
  const auto& image = game.images().ship_image;
  const auto& palette = tumblex::device::default_palette();
  const Rgb field = palette[0];

  // The bounding box of what is not the field's colour.
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  auto shows = [&](int x, int y) { return !(palette[image.at(x, y)] == field); };
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (shows(x, y)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }

  Grid grid{x1 - x0 + 3, y1 - y0 + 3, {}};
  grid.cells.resize(static_cast<std::size_t>(grid.width * grid.height));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!shows(x, y)) continue;
      for (int dy = 0; dy <= 2; ++dy)
        for (int dx = 0; dx <= 2; ++dx) {
          Rgba& ring = grid.at(x - x0 + dx, y - y0 + dy);
          if (ring.a == 0) ring = {field.r, field.g, field.b, 255};
        }
    }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (shows(x, y)) {
        const Rgb c = palette[image.at(x, y)];
        grid.at(x - x0 + 1, y - y0 + 1) = {c.r, c.g, c.b, 255};
      }
  return grid;
}

bool write_png(const char* path, int size, const std::vector<Rgba>& pixels, std::string& error) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = std::string("cannot write ") + path + ": out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = std::string("cannot write ") + path;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels.data() + y * size));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) {
    error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  const std::string_view size_text = argc == 3 ? argv[1] : "";
  const auto parsed = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (argc != 3 || parsed.ec != std::errc{} || parsed.ptr != size_text.data() + size_text.size() ||
      size < 8 || size > 1024) {
    std::fprintf(stderr, "usage: ship_icon SIZE OUT.png (SIZE 8 to 1024)\n");
    return 2;
  }
  Grid grid = ship_grid();
  const int scale = std::min(size / grid.width, size / grid.height);
  const int left = (size - grid.width * scale) / 2, top = (size - grid.height * scale) / 2;
  std::vector<Rgba> pixels(static_cast<std::size_t>(size * size));
  for (int y = 0; y < grid.height * scale; ++y)
    for (int x = 0; x < grid.width * scale; ++x)
      pixels[static_cast<std::size_t>((top + y) * size + left + x)] = grid.at(x / scale, y / scale);
  std::string error;
  if (!write_png(argv[2], size, pixels, error)) {
    std::fprintf(stderr, "ship_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
