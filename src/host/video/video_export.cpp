#include "host/video/video_export.hpp"

#include "device/palette.hpp"
#include "host/sound/sound_recording.hpp"

namespace tumblex::host {

VideoExport::VideoExport(VideoFile& file, int w, int h, device::Time origin)
    : file_(file), sound_(origin), origin_(origin) {
  const device::Palette& palette = device::default_palette();
  if (file.takes_yuv()) {
    yuv_.emplace(w, h, palette);
    return;
  }
  for (std::size_t i = 0; i < palette.size(); ++i)
    rgb_palette_[i] =
        std::uint32_t{palette[i].r} << 16 | std::uint32_t{palette[i].g} << 8 | palette[i].b;
  rgb_.plan(w, h, sharp_step(w, device::kScreenWidth), sharp_step(h, device::kScreenHeight));
}

void VideoExport::picture(const device::Display& display, device::Time at) {
  if (have_ && display.revision() == revision_) return;
  revision_ = display.revision();
  if (have_ && display.pixels() == latest_) return;  // drawn again the same
  const std::int64_t t = file_.picture_time(at - origin_);
  // Two pictures within one unit of the file's time base: the later one wins.
  if (have_ && t > latest_at_) {
    write_latest(t);
    latest_at_ = t;
  }
  // The first picture is the one shown from the start.
  have_ = true;
  latest_ = display.pixels();
}

void VideoExport::write_latest(std::int64_t until) {
  if (yuv_) {
    const YuvPlanes planes = file_.yuv_planes();
    if (planes.y == nullptr) return;
    yuv_->scale(latest_, planes);
  } else {
    std::ptrdiff_t pitch = 0;
    std::uint32_t* plane = file_.rgb_plane(pitch);
    if (plane == nullptr) return;
    rgb_.draw(latest_.data(), rgb_palette_.data(), plane, pitch);
  }
  file_.picture_ready(latest_at_, until - latest_at_);
  ++pictures_;
}

void VideoExport::time_reaches(device::Time now) {
  sound_.render_before(now, [this](std::span<const std::int16_t> s) { file_.samples(s); });
}

void VideoExport::finish(device::Time end) {
  const std::int64_t until = file_.picture_time(end + kSoundTail - origin_);
  if (have_) write_latest(std::max(until, latest_at_ + 1));
  sound_.finish(end, [this](std::span<const std::int16_t> s) { file_.samples(s); });
}

}  // namespace tumblex::host
