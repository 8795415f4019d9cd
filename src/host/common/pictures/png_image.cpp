// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/pictures/png_image.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <string_view>

namespace tumblex::host {
namespace {

void on_png_error(png_structp png, png_const_charp) {
  // libpng requires that its error function not return; this jump lands at the setjmp in
  // write_indexed_png.
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void write_bytes(png_structp png, png_bytep data, png_size_t size) {
  // A failed write is kept by the file, and every later one refused.
  static_cast<OutputFile*>(png_get_io_ptr(png))
      ->write(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Needed although empty: given no flush function, libpng falls back to one that treats the io
// pointer as a C FILE.
void flush_nothing(png_structp) {}

}  // namespace

bool write_indexed_png(OutputFile& file, const device::Pixels& pixels,
                       const device::Palette& palette) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng's own failures, all but a write's, are of memory.
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    file.fail(ENOMEM);
    return false;
  }
  // Must stand before the first png_ call that can fail. `png` and `info` are not changed between
  // here and a jump, so their values still hold for the cleanup, and no object with a destructor
  // is made in between.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    file.fail(ENOMEM);
    return false;
  }
  png_set_write_fn(png, &file, write_bytes, flush_nothing);
  png_set_IHDR(png, info, device::kScreenWidth, device::kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  for (int y = 0; y < device::kScreenHeight; ++y)
    png_write_row(png, pixels.data() + y * device::kScreenWidth);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // write_bytes does not tell libpng of a failed write, so the encoding runs to its end and only
  // the file knows.
  return !file.failed();
}

bool save_indexed_png(const std::string& path, const device::Pixels& pixels,
                      const device::Palette& palette, std::string& error) {
  OutputFile file("the picture");
  if (!file.open(path, error)) return false;
  // The result is dropped because finish gives both the answer and the error text.
  write_indexed_png(file, pixels, palette);
  return file.finish(error);
}

}  // namespace tumblex::host
