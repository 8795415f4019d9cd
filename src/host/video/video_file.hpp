// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/video/yuv_scaler.hpp"

namespace tumblex::host {

// The kinds of video file, by the output's extension.
enum class VideoKind {
  mp4,   // H.264 and AAC
  webm,  // VP9 and Opus
  mkv,   // FFV1 (RGB) and 16-bit PCM: lossless
};

// The kind for a file name (.mp4, .webm, .mkv, any case); nothing for others.
std::optional<VideoKind> video_kind_of(std::string_view path);

// A video file being written: pictures with their own display times on a fine
// time base (variable frame rate) and 48 kHz mono sound. Errors are kept: the
// first one is reported by close.
class VideoFile {
 public:
  VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;
  ~VideoFile();

  // Creates the file at `path` (named `shown` in messages), w x h pixels shown at
  // the 4:3 shape.
  bool open(const std::string& path, const std::string& shown, VideoKind kind, int w, int h,
            std::string& error);
  // Picture time units in a second (every time base here is one over a whole number).
  std::int64_t picture_units_per_second() const;
  // Whether pictures go in as Y'CbCr 4:2:0 (yuv_planes) rather than RGB (rgb_plane).
  bool takes_yuv() const;
  // The Y'CbCr planes of the next picture to fill, holding the last picture; null
  // planes after an error.
  YuvPlanes yuv_planes();
  // The RGB picture to fill, a word 0x00RRGGBB a pixel, rows `pitch` words apart,
  // holding the last picture; null after an error.
  std::uint32_t* rgb_plane(std::ptrdiff_t& pitch);
  // The picture filled: shown from `at` for `length` picture time units; `at`
  // grows from one picture to the next.
  void picture_ready(std::int64_t at, std::int64_t length);
  // The next sound samples.
  void samples(std::span<const std::int16_t> samples);
  // Writes what the encoders still hold and the file's index; false (with
  // `error`) if anything failed since open.
  bool close(std::string& error);
  bool failed() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tumblex::host
