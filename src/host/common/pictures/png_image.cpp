#include "host/common/pictures/png_image.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "host/common/files/file_system.hpp"

namespace tumblex::host {
namespace {

struct PngFailure {
  char message[256] = "";
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

bool write_indexed_png(const std::string& path, const device::Pixels& pixels,
                       const device::Palette& palette, std::string& error) {
  // Written beside its place and renamed into it: never a cut picture under its name.
  const std::string temp = path + ".part";
  const int fd = files::open_new(temp);
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) {
      ::close(fd);
      std::remove(temp.c_str());
    }
    error = "cannot write " + path + ": " +
            (errno == EEXIST ? temp + " is in the way" : std::string(std::strerror(errno)));
    return false;
  }
  PngFailure failure;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    std::remove(temp.c_str());
    error = "cannot write " + path + ": out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::remove(temp.c_str());
    error = "cannot write " + path + ": " + failure.message;
    return false;
  }
  png_init_io(png, file);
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
  int closing = std::fflush(file) == 0 ? 0 : errno;
  if (std::fclose(file) != 0 && closing == 0) closing = errno;
  if (closing == 0 && !files::replace(temp, path)) closing = errno;
  if (closing != 0) {
    error = "cannot write " + path + ": " + std::strerror(closing);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tumblex::host
