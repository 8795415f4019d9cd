// SPDX-License-Identifier: GPL-2.0-or-later
// Draws a screenshot for the metadata from the game itself: a key script replayed
// with no window up to a wait for a key (by its name: title, pause, ...) or to the
// end of a frame of play (-N: N frames before the last, so that a moment near the
// end of a golden game stays there when the game is played anew), and the screen
// there drawn as the window draws it at W x H, through the sharp scaler: whole
// steps, then one smooth step.
//   screenshot KEYS wait NAME|frame N|frame -N W H OUT.png
#include <png.h>

#include <cerrno>
#include <charconv>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "device/palette.hpp"
#include "game/program_flow.hpp"
#include "host/common/pictures/sharp_scaler.hpp"
#include "host/common/pictures/viewport.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/run/forwarding_host.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "host/headless/headless_host.hpp"

namespace {

using tumblex::device::Machine;
using tumblex::device::Pixels;

// Keeps the screen at the wanted moment, then ends the run.
class Capture : public tumblex::host::ForwardingHost {
 public:
  Capture(tumblex::device::Host& inner, std::string_view wait, int frame)
      : ForwardingHost(inner), wait_(wait), frame_(frame) {}

  void wait_begins(Machine& machine, std::string_view what) override {
    if (!wait_.empty() && what == wait_) keep(machine);
    inner().wait_begins(machine, what);
  }
  void frame_ends(Machine& machine, int frame) override {
    if (frame == frame_) keep(machine);
    inner().frame_ends(machine, frame);
  }
  bool kept() const { return kept_; }
  const Pixels& screen() const { return screen_; }

 private:
  void keep(const Machine& machine) {
    screen_ = machine.display().pixels();
    kept_ = true;
    throw tumblex::device::Halt{0, nullptr};
  }

  std::string_view wait_;
  int frame_;
  bool kept_ = false;
  Pixels screen_{};
};

// Counts the frames of play of a run.
class FrameCount : public tumblex::host::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  void frame_ends(Machine& machine, int frame) override {
    last = frame;
    inner().frame_ends(machine, frame);
  }
  int last = 0;
};

bool number(std::string_view text, int& value) {
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  return parsed.ec == std::errc{} && parsed.ptr == text.data() + text.size();
}

bool write_rgb_png(const char* path, int w, int h, const std::vector<std::uint8_t>& rgb) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * w * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frame = 0, w = 0, h = 0;
  const std::string_view kind = argc == 7 ? argv[2] : "";
  const bool by_wait = kind == "wait";
  if (argc != 7 || (!by_wait && (kind != "frame" || !number(argv[3], frame) || frame == 0)) ||
      !number(argv[4], w) || !number(argv[5], h) || w < 320 || h < 200 || w > 7680 || h > 7680) {
    std::fprintf(stderr, "usage: screenshot KEYS wait NAME|frame N|frame -N W H OUT.png\n");
    return 2;
  }
  std::string error;
  const auto script = tumblex::host::load_key_script(argv[1], error);
  if (!script) {
    std::fprintf(stderr, "screenshot: %s\n", error.c_str());
    return 2;
  }
  if (frame < 0) {
    tumblex::host::HeadlessHost headless(*script);
    FrameCount count(headless);
    Machine machine(count, script->start);
    tumblex::host::run_until_halt(machine, tumblex::game::run_program);
    frame += count.last;
  }
  tumblex::host::HeadlessHost headless(*script);
  Capture capture(headless, by_wait ? argv[3] : "", by_wait ? 0 : frame);
  Machine machine(capture, script->start);
  tumblex::host::run_until_halt(machine, tumblex::game::run_program);
  if (!capture.kept()) {
    std::fprintf(stderr, "screenshot: %s: the run never reaches %s %s\n", argv[1], argv[2],
                 argv[3]);
    return 1;
  }

  // As the window lays out a picture filling W x H: whole steps, then smoothed.
  const tumblex::host::PictureLayout layout = tumblex::host::layout_picture(w, h, {});
  if (layout.picture.w != w || layout.picture.h != h) {
    std::fprintf(stderr, "screenshot: %d x %d is not the shape of the window's picture\n", w, h);
    return 2;
  }
  tumblex::host::SharpScaler scaler;
  scaler.plan(w, h, layout.step_w, layout.step_h);
  std::uint32_t palette[256];
  const auto& colours = tumblex::device::default_palette();
  for (int i = 0; i < 256; ++i)
    palette[i] =
        std::uint32_t{colours[i].r} << 16 | std::uint32_t{colours[i].g} << 8 | colours[i].b;
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * h);
  scaler.draw(capture.screen().data(), palette, picture.data(), w, true);
  std::vector<std::uint8_t> rgb(picture.size() * 3);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    rgb[i * 3] = static_cast<std::uint8_t>(picture[i] >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(picture[i] >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(picture[i]);
  }
  if (!write_rgb_png(argv[6], w, h, rgb)) {
    std::fprintf(stderr, "screenshot: cannot write %s: %s\n", argv[6], std::strerror(errno));
    return 1;
  }
  return 0;
}
