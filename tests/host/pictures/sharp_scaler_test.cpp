// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/pictures/sharp_scaler.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "host/common/pictures/viewport.hpp"

namespace tumblex::host {
namespace {

// Compares SharpScaler with SDL's software renderer pixel by pixel, and then with itself: a draw
// of the changes alone must leave the same picture as a whole draw by a new scaler. A size is
// planned first, and then screens of palette indices are drawn into a buffer the caller owns. The
// scaler remembers the screen and palette it drew last and returns the bands it wrote. The caller
// must therefore keep the buffer as it was between draws, or call plan() again for a whole draw.
constexpr int kW = SharpScaler::kWidth;
constexpr int kH = SharpScaler::kHeight;
using Screen = std::vector<std::uint8_t>;

// A screen of random colours in blocks and single pixels, so every blend of a
// pixel with its neighbours meets changes of colour.
Screen random_screen(std::uint32_t seed) {
  // The standard fixes what mt19937 gives for a seed, so a failure comes back with the same screen
  // on every platform. The numbers are cut down with % because the library's distributions may
  // differ between implementations.
  std::mt19937 random(seed);
  Screen s(kW * kH);
  for (auto& p : s) p = static_cast<std::uint8_t>(random());
  // Blocks of up to 8 x 8 in one colour, cut off at the right and bottom edges. Inside them a
  // blend of neighbours must change nothing.
  for (int i = 0; i < 200; ++i) {
    const int x = static_cast<int>(random() % kW), y = static_cast<int>(random() % kH);
    for (int v = y; v < std::min(kH, y + 8); ++v)
      for (int u = x; u < std::min(kW, x + 8); ++u) s[v * kW + u] = 15;
  }
  return s;
}

std::array<std::uint32_t, 256> random_palette(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::array<std::uint32_t, 256> p{};
  for (auto& c : p) c = random() & 0x00FFFFFFu;
  p[0] = 0;
  return p;
}

// The picture as SDL's software renderer draws it in a drawable of w x h: the
// screen to a 320 x 200 texture, nearest to whole steps in a target texture,
// that one smoothed to the picture.
std::vector<std::uint32_t> drawn_by_sdl(const Screen& screen,
                                        const std::array<std::uint32_t, 256>& palette, int w, int h,
                                        const PictureLayout& layout) {
  // 32 bits a pixel with the top byte unused, which is why the palette keeps that byte zero and
  // same() masks it out.
  const Uint32 format = SDL_PIXELFORMAT_RGB888;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* picture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  // Nearest repeats whole pixels, so this texture is enlarged without any blending.
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  std::vector<std::uint32_t> pixels(kW * kH);
  for (int i = 0; i < kW * kH; ++i) pixels[i] = palette[screen[i]];
  SDL_UpdateTexture(picture, nullptr, pixels.data(), kW * 4);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect dest{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
  SDL_Texture* step = nullptr;
  if (layout.smooth) {
    step =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, layout.step_w, layout.step_h);
    // Linear applies when this texture is the source, in the last copy. The screen's pixels are
    // already enlarged here, so blending is limited to the places where two of them meet.
    SDL_SetTextureScaleMode(step, SDL_ScaleModeLinear);
    SDL_SetRenderTarget(renderer, step);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    // Back to the surface. Otherwise the last copy would draw the step texture into itself, and
    // the pixels would be read from it.
    SDL_SetRenderTarget(renderer, nullptr);
  }
  SDL_RenderCopy(renderer, step != nullptr ? step : picture, nullptr, &dest);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  SDL_RenderReadPixels(renderer, nullptr, format, out.data(), w * 4);
  // The textures go before the renderer, because SDL_DestroyRenderer frees those it still has. The
  // surface goes last, as the renderer draws into it.
  if (step != nullptr) SDL_DestroyTexture(step);
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return out;
}

std::vector<std::uint32_t> drawn_by_scaler(SharpScaler& scaler, const Screen& screen,
                                           const std::array<std::uint32_t, 256>& palette, int w,
                                           int h, const PictureLayout& layout) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
  // The pointer is moved to the picture's top left corner, while the stride stays the width of the
  // whole drawable. The stride counts pixels, where SDL's pitch counts bytes. The space round the
  // picture keeps its zeros, the black that SDL clears to.
  scaler.draw(screen.data(), palette.data(), out.data() + layout.picture.y * w + layout.picture.x,
              w);
  return out;
}

testing::AssertionResult same(const std::vector<std::uint32_t>& got,
                              const std::vector<std::uint32_t>& want, int w) {
  int wrong = 0;
  testing::AssertionResult result = testing::AssertionFailure();
  // wrong goes up only for a pixel that differs, as && stops before it otherwise. The first three
  // differences are described and the rest only counted.
  for (std::size_t i = 0; i < want.size(); ++i)
    if ((got[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF) && ++wrong <= 3)
      result << "at " << i % w << "," << i / w << ": " << std::hex << got[i] << " want " << want[i]
             << std::dec << "; ";
  if (wrong == 0) return testing::AssertionSuccess();
  return result << wrong << " pixels differ";
}

TEST(SharpScaler, GivesTheSoftwareRenderersPixels) {
  struct Case {
    int w, h;
    PictureShape shape;
  } cases[] = {
      {960, 720, {}},
      {1920, 1080, {}},
      {640, 480, {}},
      {320, 240, {}},
      {1024, 768, {}},
      {1366, 768, {}},
      {801, 599, {}},
      {1280, 1024, {}},
      {640, 400, {true, false}},
      {1920, 1080, {true, false}},
      {960, 720, {false, true}},
      {1600, 1200, {false, true}},
  };
  const Screen screen = random_screen(7);
  const auto palette = random_palette(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.w << " x " << c.h << (c.shape.square_pixels ? " square" : "")
                 << (c.shape.integer_scale ? " integer" : ""));
    const PictureLayout layout = layout_picture(c.w, c.h, c.shape);
    SharpScaler scaler;
    // Gets the same layout as SDL, with the size of the step included, so that a difference comes
    // from the scaling and not from the placing.
    scaler.plan(layout.picture.w, layout.picture.h, layout.step_w, layout.step_h);
    EXPECT_TRUE(same(drawn_by_scaler(scaler, screen, palette, c.w, c.h, layout),
                     drawn_by_sdl(screen, palette, c.w, c.h, layout), c.w));
  }
}

TEST(SharpScaler, RedrawsOnlyWhatChanged) {
  const PictureLayout layout = layout_picture(1920, 1080, {});
  SharpScaler scaler;
  scaler.plan(layout.picture.w, layout.picture.h, layout.step_w, layout.step_h);
  const int w = layout.picture.w, h = layout.picture.h;
  const auto palette = random_palette(3);
  Screen screen = random_screen(5);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
  // Nothing has been drawn yet, so the first draw must write everything and report it as one band.
  // Here the buffer is the picture alone, and its width is the stride.
  auto bands = scaler.draw(screen.data(), palette.data(), out.data(), w);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].first, 0);
  EXPECT_EQ(bands[0].end, h);
  EXPECT_EQ(bands[0].left, 0);
  EXPECT_EQ(bands[0].right, w);
  EXPECT_TRUE(scaler.draw(screen.data(), palette.data(), out.data(), w).empty());

  // Two pixels on rows 10 and 150 change: only the picture rows from them are
  // written, and the picture is that of a full draw.
  screen[10 * kW + 5] ^= 0x55;
  // An exclusive or with a value other than zero changes the index whatever the random screen
  // holds there; assigning a colour might write the one already present.
  screen[150 * kW + 300] ^= 0x0F;
  bands = scaler.draw(screen.data(), palette.data(), out.data(), w);
  ASSERT_EQ(bands.size(), 2u);
  // The width allowed is 45 picture columns: one group of eight screen columns takes 36, which
  // leaves room for blended columns at its sides.
  for (const auto& b : bands) {
    EXPECT_LE(b.end - b.first, 7);  // 5.4 picture rows a screen row, and a blended one
    // Changes are found eight screen columns at a time, 4.5 picture columns each.
    EXPECT_LE(b.right - b.left, 10 * 4.5);
  }
  // Screen row 10 begins at picture row 54, as 10 * 1080 / 200, and row 11 at 59 in whole numbers.
  // The band has to cover at least the rows from 54 up to 59, with end not included.
  EXPECT_LE(bands[0].first, 10 * h / kH);
  EXPECT_GE(bands[0].end, 11 * h / kH);
  SharpScaler whole;
  whole.plan(w, h, layout.step_w, layout.step_h);
  std::vector<std::uint32_t> fresh(out.size(), 0);
  whole.draw(screen.data(), palette.data(), fresh.data(), w);
  EXPECT_TRUE(same(out, fresh, w));

  // A new palette redraws everything.
  const auto other = random_palette(4);
  bands = scaler.draw(screen.data(), other.data(), out.data(), w);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].end - bands[0].first, h);
}

TEST(SharpScaler, ChangesDrawnOneAfterAnotherGiveTheWholePicture) {
  // Scattered dots, boxes and whole rows changing from draw to draw, as stars,
  // ships and clears do: after each draw the picture is that of a fresh one.
  for (const auto& size : {std::array<int, 2>{960, 720}, std::array<int, 2>{1920, 1080}}) {
    SCOPED_TRACE(size[0]);
    const PictureLayout layout = layout_picture(size[0], size[1], {});
    const int w = layout.picture.w, h = layout.picture.h;
    SharpScaler scaler;
    scaler.plan(w, h, layout.step_w, layout.step_h);
    const auto palette = random_palette(9);
    Screen screen = random_screen(1);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
    // A generator of its own, so the changes do not depend on how many numbers the screen or the
    // palette used.
    std::mt19937 random(2);
    for (int draw = 0; draw < 40; ++draw) {
      for (int i = 0; i < 30; ++i)
        screen[random() % screen.size()] = static_cast<std::uint8_t>(random());
      // Room is kept for the whole box of 20 x 8, so the loops below need no check at the screen's
      // edges.
      const int x = static_cast<int>(random() % (kW - 20)),
                y = static_cast<int>(random() % (kH - 8));
      for (int v = y; v < y + 8; ++v)
        for (int u = x; u < x + 20; ++u) screen[v * kW + u] ^= 0x3C;
      if (draw % 10 == 9) std::fill_n(screen.begin() + (random() % kH) * kW, kW, 0);
      // out is carried from draw to draw. A spot missed once would stay wrong, and comparing after
      // each draw names the draw that missed it.
      scaler.draw(screen.data(), palette.data(), out.data(), w);
      // Made anew each time, because a scaler that had drawn before would itself write only the
      // changes.
      SharpScaler fresh;
      fresh.plan(w, h, layout.step_w, layout.step_h);
      std::vector<std::uint32_t> want(out.size(), 0);
      fresh.draw(screen.data(), palette.data(), want.data(), w);
      ASSERT_TRUE(same(out, want, w)) << "draw " << draw;
    }
  }
}

TEST(SharpScaler, DrawsTheScreenTakenLast) {
  // The window hands each new screen over as it comes and draws when it can:
  // two screens taken before a draw, or a new size planned in between, still give
  // the picture of the last one, drawn whole.
  const PictureLayout layout = layout_picture(960, 720, {});
  const int w = layout.picture.w, h = layout.picture.h;
  const auto palette = random_palette(6);
  const Screen first = random_screen(7);
  Screen middle = first;
  for (int y = 20; y < 30; ++y) middle[y * kW + 40] ^= 0x5A;
  Screen second = middle;  // keeps the middle one's change
  for (int x = 0; x < kW; x += 3) second[100 * kW + x] ^= 0x21;
  SharpScaler fresh;
  fresh.plan(w, h, layout.step_w, layout.step_h);
  std::vector<std::uint32_t> want(static_cast<std::size_t>(w) * h, 0);
  fresh.draw(second.data(), palette.data(), want.data(), w);

  SharpScaler scaler;
  scaler.plan(w, h, layout.step_w, layout.step_h);
  std::vector<std::uint32_t> out(want.size(), 0);
  scaler.draw(first.data(), palette.data(), out.data(), w);
  // This screen is never drawn. Its ten changed pixels differ from the first screen but not from
  // the second, so comparing only the last two screens taken would leave them out of the picture.
  // The draw after two takes is therefore a whole one.
  scaler.take(middle.data(), palette.data());
  scaler.take(second.data(), palette.data());
  auto bands = scaler.draw(out.data(), w);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].end - bands[0].first, h);
  EXPECT_TRUE(same(out, want, w));
  // Nothing was taken since the last draw, so there is nothing to write.
  EXPECT_TRUE(scaler.draw(out.data(), w).empty());

  std::vector<std::uint32_t> again(want.size(), 0);
  // Planning forgets what was drawn, even at the same size, but not the screen taken last: the
  // zeroed buffer is filled without another take().
  scaler.plan(w, h, layout.step_w, layout.step_h);
  scaler.draw(again.data(), w);
  EXPECT_TRUE(same(again, want, w));
}

TEST(SharpScaler, BlendsEachByteOnItsOwn) {
  // The weight counts 128ths of the second colour, so 64 is one half. Each byte comes to 127.5 and
  // is rounded down to 7F, whichever side the 255 is on. A carry from one byte into the next would
  // show here.
  EXPECT_EQ(blend_pixels(0xFF00FF00u, 0x00FF00FFu, 64), 0x7F7F7F7Fu);
  EXPECT_EQ(blend_pixels(0x12345678u, 0x9ABCDEF0u, 0), 0x12345678u);
  // Two equal colours must come out unchanged at any weight, or flat areas would shift in colour.
  EXPECT_EQ(blend_pixels(0x12345678u, 0x12345678u, 77), 0x12345678u);
  EXPECT_EQ(blend_pixels(0x00000000u, 0xFFFFFFFFu, 127), 0xFDFDFDFDu);  // 255 * 127 / 128
}

}  // namespace
}  // namespace tumblex::host
