// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/video/video_export.hpp"

#include "device/palette.hpp"
#include "host/sound/sound_recording.hpp"

namespace tumblex::host {

VideoExport::VideoExport(VideoFile& file, int w, int h, device::Time origin)
    : file_(file), sound_(origin), timeline_(*this, origin, file.picture_units_per_second()) {
  const device::Palette& palette = device::default_palette();
  // Just one of the two scalers is set up, and whether yuv_ holds a value picks the path in
  // picture().
  if (file.takes_yuv()) {
    yuv_.emplace(w, h, palette);
    return;
  }
  for (std::size_t i = 0; i < palette.size(); ++i)
    rgb_palette_[i] =
        std::uint32_t{palette[i].r} << 16 | std::uint32_t{palette[i].g} << 8 | palette[i].b;
  rgb_.plan(w, h, sharp_step(w, device::kScreenWidth), sharp_step(h, device::kScreenHeight));
}

void VideoExport::picture(const device::Pixels& pixels, std::int64_t at, std::int64_t length) {
  if (yuv_) {
    const YuvPlanes planes = file_.yuv_planes();
    // Null planes mean the file has already failed; the picture is dropped and the error stays in
    // the file for close.
    if (planes.y == nullptr) return;
    yuv_->scale(pixels, planes);
  } else {
    std::ptrdiff_t pitch = 0;
    std::uint32_t* plane = file_.rgb_plane(pitch);
    if (plane == nullptr) return;
    rgb_.draw(pixels.data(), rgb_palette_.data(), plane, pitch);
  }
  file_.picture_ready(at, length);
}

void VideoExport::time_reaches(device::Time now) {
  // The samples are handed to the file within the call, as the rendering produces them.
  sound_.render_before(now, [this](std::span<const std::int16_t> s) { file_.samples(s); });
}

void VideoExport::finish(device::Time end) {
  // The timeline is told the end with the tail added, while the sound gets the plain `end`; the
  // last picture thus stays up while the sound dies away.
  timeline_.end(end + kSoundTail);
  sound_.finish(end, [this](std::span<const std::int16_t> s) { file_.samples(s); });
}

}  // namespace tumblex::host
