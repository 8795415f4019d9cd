// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the application icon (app/ship_icon.hpp: the game's own ship) as a PNG.
//   ship_icon SIZE OUT.png
#include <png.h>

#include <cerrno>
#include <charconv>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/ship_icon.hpp"

namespace {

// One pixel in the byte order PNG_COLOR_TYPE_RGBA expects. Rows of these are handed to libpng as
// raw bytes, so the fields must stay four single bytes in this order.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

bool write_png(const char* path, int size, const std::vector<Rgba>& pixels, std::string& error) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
  }
  // With no error handlers given, libpng prints its message and jumps back to the setjmp below
  // when a call fails.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = std::string("cannot write ") + path + ": out of memory";
    return false;
  }
  // This must come before the first writing call. A later libpng error lands here a second time
  // with a nonzero value, and this branch then releases both structs and the file.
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
  // Rows go out top to bottom, size pixels each: at size 16, row 2 starts at pixel 32.
  for (int y = 0; y < size; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels.data() + y * size));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show up here.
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
  // from_chars stops at the first character that is not a digit, so the end pointer is compared
  // too: "64x" parses as 64 but is refused. With a wrong argument count the text is empty, and
  // argv[1] is not read.
  if (argc != 3 || parsed.ec != std::errc{} || parsed.ptr != size_text.data() + size_text.size() ||
      size < 8 || size > 1024) {
    std::fprintf(stderr, "usage: ship_icon SIZE OUT.png (SIZE 8 to 1024)\n");
    return 2;
  }
  std::vector<Rgba> pixels;
  // Each icon pixel is packed with alpha in the top byte, and the casts keep the low eight bits:
  // 0x80FF0000 becomes r 255, g 0, b 0, a 128.
  for (const std::uint32_t argb : tumblex::app::ship_icon(size))
    pixels.push_back({static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                      static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
  std::string error;
  if (!write_png(argv[2], size, pixels, error)) {
    std::fprintf(stderr, "ship_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
