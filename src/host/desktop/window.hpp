// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/display.hpp"
#include "host/common/pictures/sharp_scaler.hpp"
#include "host/common/pictures/viewport.hpp"
#include "host/desktop/overlay_panel.hpp"

namespace tumblex::host {

struct WindowOptions {
  int scale = 0;  // 0: the default size
  PictureShape shape;
  bool fullscreen = false;
};

// The window and its sharp-bilinear picture, drawn one of two ways. With no
// graphics processor (OpenGL drawn by the processor, or only SDL's software
// renderer) our own scaler writes straight into the window's surface, redrawing
// only the rows that changed, and only the bands it wrote go to the screen.
// Otherwise a renderer draws it from textures made when the window's size
// changes, never per frame.
class Window {
 public:
  static constexpr const char* kTitle = "Tumblex Orbix";

  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // False with SDL's reason when no window can be opened (no display).
  bool open(const WindowOptions& options, std::string& error);
  void toggle_fullscreen();
  // The window's title: the game's name, then `detail` when there is one.
  void set_title(const std::string& detail);
  // The window's icon: `size` x `size` pixels, 0xAARRGGBB, row by row.
  void set_icon(const std::vector<std::uint32_t>& argb, int size);
  // The host's panel over the picture (OverlayPanel), from the next draw on;
  // no lines, none. The game's picture under it is left as it is.
  void set_overlay(std::vector<std::string> lines);
  // Where the panel was last drawn, in the drawable's pixels (empty: none).
  Rect overlay_rect() const { return overlay_.shown() ? overlay_.rect() : Rect{}; }

  // Takes a new picture (palette indices through the VGA palette).
  void upload(const device::Pixels& pixels);
  // Draws the last picture taken to fit the window; false if nothing to draw on.
  bool draw();
  // Reads what draw() drew, before present (0xAARRGGBB rows, `width` wide).
  bool read(std::vector<std::uint32_t>& out, int& width, int& height);
  void present();
  // The picture's textures were lost (render targets reset): redo them.
  void targets_lost() { step_ready_ = false; }
  void device_lost();
  // The name of the SDL renderer in use ("opengl", "software", ...), or
  // "surface" for our own scaler.
  const char* renderer_name() const { return renderer_name_; }
  SDL_Window* sdl_window() const { return window_; }

 private:
  bool make_picture_texture();
  bool fit();
  bool use_surface();
  bool draw_surface();
  void map_colours(const SDL_PixelFormat* format);
  void draw_overlay_surface();
  void draw_overlay_texture();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;  // 320 x 200, streamed
  SDL_Texture* step_ = nullptr;     // the whole-multiple intermediate
  bool targets_ = false;            // the renderer can draw into textures
  const char* renderer_name_ = "";
  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;  // of the textures, the window's when it can
  PictureShape shape_;
  PictureLayout layout_;
  WindowSize windowed_;  // the size to go back to from fullscreen
  int drawable_w_ = -1;
  int drawable_h_ = -1;
  bool step_ready_ = false;  // step_ holds the current picture
  std::array<std::uint32_t, 256> colours_{};
  device::Pixels last_{};  // the picture, for the textures (our own scaler keeps its own)

  // Our own scaler's: the window's surface, the bands drawn for the next present.
  SDL_Surface* surface_ = nullptr;
  SharpScaler scaler_;
  std::vector<SDL_Rect> bands_;
  std::vector<std::uint32_t> cropped_;  // a picture larger than the window
  bool picture_new_ = true;             // a picture came since the last draw
  bool whole_ = true;                   // the whole surface goes to the screen at the next present

  OverlayPanel overlay_;
  bool overlay_gone_ = false;  // a panel was taken away: the picture under it is drawn again
  SDL_Texture* overlay_texture_ = nullptr;
  std::uint64_t overlay_texture_revision_ = 0;
};

}  // namespace tumblex::host
