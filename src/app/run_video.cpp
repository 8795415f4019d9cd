// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/run_video.hpp"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "host/common/files/output_file.hpp"
#include "host/sound/sound_recording.hpp"
#include "host/video/progress_meter.hpp"
#include "host/video/video_export.hpp"
#include "host/video/video_file.hpp"
#include "host/video/video_host.hpp"

namespace tumblex::app {

// Destroyed from the bottom up, so the host goes before the meter and the export it was given, and
// the export before its file.
struct VideoRun::Parts {
  host::OutputFile output{"the video"};
  host::VideoFile file;
  std::optional<host::VideoExport> video;
  std::optional<host::ProgressMeter> progress;
  std::optional<host::VideoHost> host;
};

VideoRun::VideoRun(const Options& options) : options_(options) {}
VideoRun::~VideoRun() = default;

void VideoRun::name_files(host::RunFiles& files) const {
  files.output(options_.video, "the video");
}

bool VideoRun::open(const host::RunBeginning& beginning, std::string& error) {
  const auto kind = host::video_kind_of(options_.video);
  if (!kind) {
    error = "--video " + options_.video + ": the name must end in .mp4, .webm or .mkv";
    return false;
  }
  const int w = options_.video_width, h = options_.video_height;
  // Only .mkv takes an odd size: 641x480 passes there and is refused for the other two.
  if (*kind != host::VideoKind::mkv && (w % 2 != 0 || h % 2 != 0)) {
    error = "--video-size: .mp4 and .webm need an even width and height";
    return false;
  }
  // Filled through a local pointer, so a failure below destroys the half-opened parts and leaves
  // parts_ null, which the other methods take to mean that there is no video.
  auto p = std::make_unique<Parts>();
  if (!p->output.open(options_.video, error)) return false;
  if (p->output.temporary_path().empty()) {
    // The muxers go back to fill in sizes and indexes.
    error = "cannot write the video " + options_.video + ": it must be a file";
    return false;
  }
  if (!p->file.open(p->output.temporary_path(), options_.video, *kind, w, h, error)) return false;
  // A module keeps its own list of unfinished files: its handler, set after the
  // program's, calls the program's.
  host::remove_unfinished_outputs_on_signals();
  const device::Time start = device::start_of_tick(beginning.start_tick);
  const device::Time end = beginning.end() + host::kSoundTail;
  p->video.emplace(p->file, w, h, start);
  p->progress.emplace(stderr, ::isatty(STDERR_FILENO) == 1, start, end);
  parts_ = std::move(p);
  return true;
}

device::Host& VideoRun::host(device::Host& inner) {
  if (parts_ == nullptr) return inner;
  // The new host refers to the export and the meter inside parts_, so the returned reference is
  // good only until discard(); a second call would replace the host the first one returned.
  parts_->host.emplace(inner, *parts_->video, &*parts_->progress);
  return *parts_->host;
}

bool VideoRun::settle(const host::RunEnding& ending, std::string& error) {
  if (parts_ == nullptr) return true;
  Parts& p = *parts_;
  // The export ends first, while its file is still open; the file is closed next, and only a file
  // that closed well goes on to settle.
  p.video->finish(ending.end);
  if (!p.file.close(error)) {
    p.output.discard();
    return false;
  }
  return p.output.settle(error);
}

bool VideoRun::finish(std::string& error) {
  if (parts_ == nullptr) return true;
  if (!parts_->output.finish(error)) return false;
  // Reached only once the output is finished, so a failed run never shows its progress as done.
  parts_->progress->done();
  return true;
}

void VideoRun::discard() {
  // With parts_ null again, host() hands back `inner`, and settle() and finish() succeed with
  // nothing to do.
  parts_.reset();
}

}  // namespace tumblex::app
