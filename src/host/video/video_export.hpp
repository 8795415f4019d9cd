// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "device/display.hpp"
#include "device/host.hpp"
#include "host/common/pictures/picture_timeline.hpp"
#include "host/common/pictures/sharp_scaler.hpp"
#include "host/sound/sound_stream.hpp"
#include "host/video/video_file.hpp"
#include "host/video/yuv_scaler.hpp"

namespace tumblex::host {

// Turns what the machine shows and plays into a video file: each new picture
// from the virtual time it is first shown until the next one (PictureTimeline),
// and the sound from the same synthesiser and rendering as the WAV file.
class VideoExport final : private PictureSink {
 public:
  // `file` is open for w x h; origin: the virtual time of the video's start.
  VideoExport(VideoFile& file, int w, int h, device::Time origin);

  // The screen as shown at `at` (not before the last call's time).
  void picture(const device::Display& display, device::Time at) { timeline_.shown(display, at); }
  void sound(const device::SoundPart& part) { sound_.add(part); }
  // Virtual time has reached `now`: the sound before it can be written.
  void time_reaches(device::Time now);
  // The run ended at `end` (the later of its time and its sound's end): the last
  // picture lasts, and the sound plays, until the speaker has come to rest.
  void finish(device::Time end);

  // How many different pictures went to the file.
  long long pictures() const { return timeline_.pictures(); }

 private:
  void picture(const device::Pixels& pixels, std::int64_t at, std::int64_t length) override;

  VideoFile& file_;
  std::optional<YuvScaler> yuv_;  // for Y'CbCr files
  SharpScaler rgb_;               // for RGB files
  std::array<std::uint32_t, 256> rgb_palette_{};
  SoundStream sound_;
  PictureTimeline timeline_;
};

}  // namespace tumblex::host
