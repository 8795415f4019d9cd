// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/window.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "device/palette.hpp"
#include "host/desktop/display_loss.hpp"
#include "host/desktop/fill_display.hpp"
#include "host/desktop/software_opengl.hpp"

namespace tumblex::host {
namespace {

// Opens an SDL window and shows palette-indexed pictures in it by one of two routes, settled in
// open(): with surface_ set, the scaler writes into the window's surface; otherwise renderer_
// copies textures. A frame goes through upload(), draw() and present(), with read() possible
// before the last. Drawing also notices a changed size and works out the layout again, then puts
// the overlay over the picture. On the surface route, whole_ and bands_ carry from draw() to
// present() what has to reach the screen.
constexpr int kWidth = device::kScreenWidth;
constexpr int kHeight = device::kScreenHeight;

// Whether the renderer just made is OpenGL with a software rasteriser behind it.
bool opengl_in_software() {
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  // glGetString answers only for a current context; with none, as under a renderer that is not
  // OpenGL, the result is false.
  if (get_string == nullptr || SDL_GL_GetCurrentContext() == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  const std::string_view renderer(name);
  for (const std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (renderer.find(soft) != std::string_view::npos) return true;
  return false;
}

// The window's own format when the renderer takes it (a software renderer then
// scales straight into the window), else a 32-bit one it takes.
Uint32 texture_format(const SDL_RendererInfo& info, Uint32 window_format) {
  // Pixels are written as whole 32-bit values from a colour table, which rules out indexed, YUV
  // and narrower formats.
  const auto usable = [](Uint32 f) {
    return SDL_BYTESPERPIXEL(f) == 4 && !SDL_ISPIXELFORMAT_INDEXED(f) &&
           !SDL_ISPIXELFORMAT_FOURCC(f);
  };
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (info.texture_formats[i] == window_format && usable(window_format)) return window_format;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (usable(info.texture_formats[i])) return info.texture_formats[i];
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

Window::~Window() {
  // On a lost display SDL would wait for ever for the server's answers.
  if (display_lost()) return;
  // Textures go before the renderer that owns them, and the renderer before its window. surface_
  // is not freed here, because SDL frees it with the window.
  if (overlay_texture_ != nullptr) SDL_DestroyTexture(overlay_texture_);
  if (step_ != nullptr) SDL_DestroyTexture(step_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool Window::open(const WindowOptions& options, std::string& error) {
  shape_ = options.shape;
  SDL_Rect usable{};
  // Zeroed bounds mean the usable area is unknown: default_scale() then returns its default, and
  // the check on an explicit scale is skipped.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const bool square = shape_.square_pixels;
  WindowSize size;
  if (options.scale == 0) {
    size = shape_.integer_scale ? integer_window(usable.w, usable.h, square)
                                : window_size(default_scale(usable.w, usable.h, square), square);
  } else {
    size = window_size(options.scale, square);
    // Scale 3 at 4:3 asks for 960 x 720; with a usable area of 1366 x 700 that is too tall, so the
    // fitted size replaces it and the user is told.
    if (usable.w > 0 && usable.h > 0 && (size.w > usable.w || size.h > usable.h)) {
      const WindowSize fit = fit_window(usable.w, usable.h, square);
      std::fprintf(stderr,
                   "tumblex: --scale %d (%d x %d) is larger than the display's usable area "
                   "(%d x %d): the window is %d x %d\n",
                   options.scale, size.w, size.h, usable.w, usable.h, fit.w, fit.h);
      size = fit;
    }
  }
  // Set even when opening in fullscreen, so that the first toggle has a windowed size to go back
  // to.
  windowed_ = size;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                             flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // Presenting must never wait for the monitor: the game's clock paces the frames.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // A software renderer writes straight to the window, not through OpenGL.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // A render driver named by the user, through SDL's hint or its environment variable, is obeyed:
  // both checks for software drawing are skipped.
  const bool choose = SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr;
  // Where OpenGL would be drawn by the processor, our own scaler is cheaper, and
  // OpenGL is never loaded to find that out.
  if (choose && opengl_in_software(opengl_facts(window_))) {
    // Done before use_surface(), because a change of the window's size invalidates the surface SDL
    // hands out.
    if (options.fullscreen) fill_display_without_window_manager(window_);
    if (use_surface()) return true;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // (After the renderer: an OpenGL one makes the window anew.)
  if (options.fullscreen) fill_display_without_window_manager(window_);
  if (choose) {
    // OpenGL drawn by the processor (a virtual display, no graphics driver), or
    // SDL's software renderer, costs several times what our own scaler does.
    SDL_RendererInfo info{};
    // A renderer that could not be made counts as software too, so the surface is tried before
    // giving up. The null test comes first because the later ones ask about a live renderer.
    const bool software =
        renderer_ == nullptr || opengl_in_software() ||
        (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
    if (software) {
      // SDL does not allow a window's surface and a renderer on the same window, so the renderer
      // has to go before use_surface().
      if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      if (use_surface()) return true;
      // The last resort, when the surface cannot be had or is not 32-bit.
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  // Without render targets fit() makes no step_ texture, and draw() scales picture_ straight to
  // its place with nearest sampling.
  targets_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  if (info.name != nullptr) renderer_name_ = info.name;
  format_ = texture_format(info, SDL_GetWindowPixelFormat(window_));
  SDL_PixelFormat* format = SDL_AllocFormat(format_);
  if (format == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // The table must be filled before the first upload, which looks each pixel up in it.
  map_colours(format);
  SDL_FreeFormat(format);
  if (!make_picture_texture()) {
    error = SDL_GetError();
    return false;
  }
  // A new streaming texture has undefined contents; this gives it a picture before anything can
  // draw it.
  upload(last_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

// Packs each palette entry for the pixel format in use once, so that drawing a pixel later is a
// single table lookup.
void Window::map_colours(const SDL_PixelFormat* format) {
  const auto& palette = device::default_palette();
  for (std::size_t i = 0; i < palette.size(); ++i)
    colours_[i] = SDL_MapRGB(format, palette[i].r, palette[i].g, palette[i].b);
}

// On failure surface_ is left null, which is what upload(), draw(), read() and present() test to
// choose the renderer route.
bool Window::use_surface() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr || surface_->format->BytesPerPixel != 4) {
    surface_ = nullptr;
    return false;
  }
  renderer_name_ = "surface";
  map_colours(surface_->format);
  SDL_FillRect(surface_, nullptr, 0);
  SDL_UpdateWindowSurface(window_);
  whole_ = true;
  return true;
}

bool Window::draw_surface() {
  // The surface is made anew when the window's size changes.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  bool all = false;
  // The size is compared as well because a new surface may sit at the old one's address. It starts
  // at -1, so the first draw plans the scaler even though use_surface() has already set surface_.
  if (surface != surface_ || surface->w != drawable_w_ || surface->h != drawable_h_) {
    surface_ = surface;
    drawable_w_ = surface->w;
    drawable_h_ = surface->h;
    layout_ = layout_picture(drawable_w_, drawable_h_, shape_);
    const Rect& p = layout_.picture;
    scaler_.plan(p.w, p.h, layout_.step_w, layout_.step_h);
    bands_.reserve(static_cast<std::size_t>(std::max(0, p.h)));  // a band a row at most
    SDL_FillRect(surface_, nullptr, 0);
    // The fill has just blackened the picture too, so rows the scaler would skip as unchanged must
    // be drawn again.
    all = true;
  }
  // A draw without a new picture is the window asking to be shown again.
  if (!picture_new_) whole_ = true;
  picture_new_ = false;
  // The panel was written over scaled rows that the scaler still counts as drawn; only a full
  // redraw brings them back.
  if (overlay_gone_) all = true;
  overlay_gone_ = false;
  const Rect& p = layout_.picture;
  if (p.w <= 0 || p.h <= 0) return false;
  if (p.x < 0 || p.y < 0 || p.x + p.w > drawable_w_ || p.y + p.h > drawable_h_) {
    // A window smaller than one whole step: drawn aside, its middle shown.
    cropped_.resize(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
    // cropped_ keeps its contents from draw to draw, so rows the scaler skips are still there from
    // the last one. Its stride is the picture's width, not the surface's.
    scaler_.draw(cropped_.data(), p.w, all);
    // In a 300 x 180 surface a 320 x 200 picture sits at -10, -10: x runs from 0 to 300, and each
    // row is copied from picture column 10 on, starting with picture row 10.
    const int x0 = std::max(0, p.x), y0 = std::max(0, p.y);
    const int x1 = std::min(drawable_w_, p.x + p.w), y1 = std::min(drawable_h_, p.y + p.h);
    for (int y = y0; y < y1; ++y)
      std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface_->pitch + x0 * 4,
                  cropped_.data() + static_cast<std::size_t>(y - p.y) * p.w + (x0 - p.x),
                  static_cast<std::size_t>(x1 - x0) * 4);
    whole_ = true;
    draw_overlay_surface();
    return true;
  }
  auto* pixels = static_cast<std::uint8_t*>(surface_->pixels) +
                 static_cast<std::ptrdiff_t>(p.y) * surface_->pitch + p.x * 4;
  // The scaler writes in place and returns the bands it touched. SDL's pitch is in bytes and the
  // scaler's stride in pixels, hence the division by 4.
  const auto drawn =
      scaler_.draw(reinterpret_cast<std::uint32_t*>(pixels), surface_->pitch / 4, all);
  // A full redraw may follow a clearing of the bars, which lie outside the bands.
  if (all) whole_ = true;
  draw_overlay_surface();
  if (whole_) return true;
  // Bands are relative to the picture with their ends exclusive: first 40 and end 44 in a picture
  // at y 20 become a rectangle at y 60, 4 high. They add up over several draws until present()
  // clears them.
  for (const auto& band : drawn)
    bands_.push_back(
        {p.x + band.left, p.y + band.first, band.right - band.left, band.end - band.first});
  return true;
}

void Window::set_overlay(std::vector<std::string> lines) {
  // Must be asked before set_lines() replaces the old lines. Only going from shown to hidden needs
  // the flag; the texture route redraws the whole picture anyway.
  if (overlay_.shown() && lines.empty()) overlay_gone_ = true;
  overlay_.set_lines(std::move(lines));
}

void Window::draw_overlay_surface() {
  if (!overlay_.shown()) return;
  // Fitted before rect() and pixels() are read, so that both match the current layout.
  overlay_.fit(layout_.picture);
  const Rect& r = overlay_.rect();
  // Indexed by the panel's pixel values, which must be 0 to 3. The colours and their order are the
  // same as in draw_overlay_texture(), so a change belongs in both.
  const std::array<Uint32, 4> inks = {
      SDL_MapRGB(surface_->format, 16, 24, 56), SDL_MapRGB(surface_->format, 170, 170, 170),
      SDL_MapRGB(surface_->format, 255, 255, 255), SDL_MapRGB(surface_->format, 255, 255, 85)};
  const auto& pixels = overlay_.pixels();
  // Clipped to the surface, since these are raw writes and SDL does no clipping here. The source
  // row and column are counted from the panel's own corner.
  for (int y = std::max(0, r.y); y < std::min(drawable_h_, r.y + r.h); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * surface_->pitch);
    const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(y - r.y) * r.w;
    for (int x = std::max(0, r.x); x < std::min(drawable_w_, r.x + r.w); ++x)
      row[x] = inks[from[x - r.x]];
  }
  // Shown whole: it is drawn rarely (time stands still while it shows).
  whole_ = true;
}

void Window::draw_overlay_texture() {
  if (!overlay_.shown()) return;
  overlay_.fit(layout_.picture);
  const Rect& r = overlay_.rect();
  if (r.w <= 0 || r.h <= 0) return;
  // Rebuilt only when the panel's revision changes. It is made anew rather than updated, because
  // its size is fixed at creation; if that fails, the null pointer makes the next draw try again.
  if (overlay_texture_ == nullptr || overlay_texture_revision_ != overlay_.revision()) {
    if (overlay_texture_ != nullptr) SDL_DestroyTexture(overlay_texture_);
    overlay_texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, r.w, r.h);
    if (overlay_texture_ == nullptr) return;
    constexpr std::array<std::uint32_t, 4> inks = {0xFF101838, 0xFFAAAAAA, 0xFFFFFFFF, 0xFFFFFF55};
    std::vector<std::uint32_t> argb(overlay_.pixels().size());
    std::transform(overlay_.pixels().begin(), overlay_.pixels().end(), argb.begin(),
                   [&](std::uint8_t ink) { return inks[ink]; });
    SDL_UpdateTexture(overlay_texture_, nullptr, argb.data(), r.w * 4);
    overlay_texture_revision_ = overlay_.revision();
  }
  const SDL_Rect dest{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer_, overlay_texture_, nullptr, &dest);
}

void Window::present() {
  if (surface_ == nullptr) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // A whole update covers any bands as well. With neither, nothing was drawn since the last
  // present and the screen is left alone.
  if (whole_)
    SDL_UpdateWindowSurface(window_);
  else if (!bands_.empty())
    SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size()));
  whole_ = false;
  bands_.clear();
}

bool Window::make_picture_texture() {
  picture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (picture_ == nullptr) return false;
  // Nearest keeps pixel edges hard while enlarging by whole multiples; the blending is left to
  // step_, which is sampled linearly.
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  return true;
}

void Window::set_title(const std::string& detail) {
  if (window_ == nullptr) return;
  const std::string title = detail.empty() ? kTitle : std::string(kTitle) + " - " + detail;
  SDL_SetWindowTitle(window_, title.c_str());
}

void Window::set_icon(const std::vector<std::uint32_t>& argb, int size) {
  // SDL reads size x size pixels from the array, so one of any other length is refused.
  if (window_ == nullptr || argb.size() != static_cast<std::size_t>(size) * size) return;
  // SDL copies the pixels: the surface only lends them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(argb.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void Window::toggle_fullscreen() {
  // SDL's desktop fullscreen flag is made of two bits, one of them shared with plain fullscreen,
  // so the whole mask is compared.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) {
    // Saved before the switch, after which SDL reports the fullscreen size.
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    fill_display_without_window_manager(window_);
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  // Without a window manager nothing gives the window its size and place back.
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  // Comes after the size, because SDL works out the centre from the window's current width and
  // height.
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::upload(const device::Pixels& pixels) {
  picture_new_ = true;
  // step_ now holds an older picture, and draw() must enlarge the new one into it.
  step_ready_ = false;
  if (surface_ != nullptr) {
    // The scaler keeps the picture itself: no copy of the screen on the way.
    scaler_.take(pixels.data(), colours_.data());
    return;
  }
  // Kept so that device_lost() can fill a new texture without waiting for another frame. That call
  // passes last_ itself, and the test avoids copying it onto itself.
  if (&pixels != &last_) last_ = pixels;
  void* data = nullptr;
  int pitch = 0;
  if (picture_ == nullptr || SDL_LockTexture(picture_, nullptr, &data, &pitch) != 0) return;
  for (int y = 0; y < kHeight; ++y) {
    // Rows lie pitch bytes apart, which can be more than kWidth * 4.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data) + y * pitch);
    const std::uint8_t* source = pixels.data() + y * kWidth;
    for (int x = 0; x < kWidth; ++x) row[x] = colours_[source[x]];
  }
  SDL_UnlockTexture(picture_);
}

bool Window::fit() {
  int w = 0, h = 0;
  // Measured in output pixels, which on a high-DPI display can outnumber the window's own units.
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  if (w != drawable_w_ || h != drawable_h_) {
    drawable_w_ = w;
    drawable_h_ = h;
    layout_ = layout_picture(w, h, shape_);
    if (step_ != nullptr) SDL_DestroyTexture(step_);
    step_ = nullptr;
    step_ready_ = false;
    // An exact multiple needs no intermediate: picture_ goes straight to its place. If step_
    // cannot be made it stays null, and draw() falls back to picture_ in the same way.
    if (layout_.smooth && targets_) {
      step_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, layout_.step_w,
                                layout_.step_h);
      if (step_ != nullptr) SDL_SetTextureScaleMode(step_, SDL_ScaleModeLinear);
    }
  }
  // False when there is no area to draw in, so draw() stops before touching the renderer.
  return layout_.picture.w > 0 && layout_.picture.h > 0;
}

bool Window::draw() {
  if (surface_ != nullptr) return draw_surface();
  if (renderer_ == nullptr || !fit()) return false;
  SDL_Texture* source = picture_;
  if (step_ != nullptr) {
    // The enlargement is repeated only after a new picture, a new size or lost targets; other
    // draws reuse step_.
    if (!step_ready_) {
      SDL_SetRenderTarget(renderer_, step_);
      SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
      // Back to the window before the bars and the picture are drawn, or they would land in step_.
      SDL_SetRenderTarget(renderer_, nullptr);
      step_ready_ = true;
    }
    source = step_;
  }
  // Only the bars around the picture are cleared: a whole clear costs a software
  // renderer as much as the picture itself.
  const Rect& p = layout_.picture;
  // Top, bottom, left and right. A 933 x 700 picture in 1000 x 700 sits at x 33, leaving bars 33
  // and 34 wide and none above or below. One larger than the window gives negative sizes, which
  // the loop skips.
  const std::array<SDL_Rect, 4> bars = {{
      {0, 0, drawable_w_, p.y},
      {0, p.y + p.h, drawable_w_, drawable_h_ - p.y - p.h},
      {0, p.y, p.x, p.h},
      {p.x + p.w, p.y, drawable_w_ - p.x - p.w, p.h},
  }};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  const SDL_Rect dest{p.x, p.y, p.w, p.h};
  SDL_RenderCopy(renderer_, source, nullptr, &dest);
  draw_overlay_texture();
  return true;
}

bool Window::read(std::vector<std::uint32_t>& out, int& width, int& height) {
  if (surface_ != nullptr) {
    width = surface_->w;
    height = surface_->h;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Rows are packed width * 4 bytes apart in the output whatever the surface's pitch, and its
    // own format is converted to ARGB.
    return SDL_ConvertPixels(width, height, surface_->format->format, surface_->pixels,
                             surface_->pitch, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4) == 0;
  }
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                              width * 4) == 0;
}

void Window::device_lost() {
  if (surface_ != nullptr) {
    // This route holds no textures; pushing the whole surface again is enough.
    whole_ = true;
    return;
  }
  if (overlay_texture_ != nullptr) SDL_DestroyTexture(overlay_texture_);
  // Null makes draw_overlay_texture() build it again even though the panel's revision has not
  // changed.
  overlay_texture_ = nullptr;
  if (step_ != nullptr) SDL_DestroyTexture(step_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  step_ = nullptr;
  picture_ = nullptr;
  // No real size matches -1, so the next fit() works out the layout again and makes a new step_.
  drawable_w_ = drawable_h_ = -1;
  // Refilled from last_, so the picture comes back even if the game draws nothing new.
  if (make_picture_texture()) upload(last_);
}

}  // namespace tumblex::host
