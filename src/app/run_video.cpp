#include "app/run_video.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "game/program_flow.hpp"
#include "host/common/files/output_file.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "host/headless/headless_host.hpp"
#include "host/sound/sound_recording.hpp"
#include "host/video/progress_meter.hpp"
#include "host/video/video_export.hpp"
#include "host/video/video_file.hpp"
#include "host/video/video_host.hpp"

namespace tumblex::app {
namespace {

// Where the run ends (its time or its sound's end, whichever is later): a run
// with no outputs, a fraction of a second for a whole game.
device::Time run_end(const host::KeyScript& script) {
  host::HeadlessHost host(script);
  device::Machine machine(host, script.start);
  host::run_until_halt(machine, game::run_program);
  return std::max(machine.now(), machine.sound_end());
}

}  // namespace

struct VideoRun::Parts {
  host::OutputFile output{"the video"};
  host::VideoFile file;
  std::optional<host::VideoExport> video;
  std::optional<host::ProgressMeter> progress;
  std::optional<host::VideoHost> host;
};

VideoRun::VideoRun() = default;
VideoRun::~VideoRun() = default;

bool VideoRun::open(const Options& options, const host::KeyScript& script, std::string& error) {
  const auto kind = host::video_kind_of(options.video);
  if (!kind) {
    error = "--video " + options.video + ": the name must end in .mp4, .webm or .mkv";
    return false;
  }
  const int w = options.video_width, h = options.video_height;
  if (*kind != host::VideoKind::mkv && (w % 2 != 0 || h % 2 != 0)) {
    error = "--video-size: .mp4 and .webm need an even width and height";
    return false;
  }
  auto p = std::make_unique<Parts>();
  if (!p->output.open(options.video, error)) return false;
  if (p->output.temporary_path().empty()) {
    // The muxers go back to fill in sizes and indexes.
    error = "cannot write the video " + options.video + ": it must be a file";
    return false;
  }
  if (!p->file.open(p->output.temporary_path(), options.video, *kind, w, h, error)) return false;
  // A module keeps its own list of unfinished files: the program's handler, set
  // after this one, calls this one.
  host::remove_unfinished_outputs_on_signals();
  const device::Time start = device::start_of_tick(script.start);
  const device::Time end = run_end(script) + host::kSoundTail;
  p->video.emplace(p->file, w, h, start);
  p->progress.emplace(stderr, ::isatty(STDERR_FILENO) == 1, start, end);
  parts_ = std::move(p);
  return true;
}

device::Host& VideoRun::host(device::Host& inner) {
  if (parts_ == nullptr) return inner;
  parts_->host.emplace(inner, *parts_->video, &*parts_->progress);
  return *parts_->host;
}

bool VideoRun::settle(const device::Machine& machine, std::string& error) {
  if (parts_ == nullptr) return true;
  Parts& p = *parts_;
  p.video->finish(std::max(machine.now(), machine.sound_end()));
  if (!p.file.close(error)) {
    p.output.discard();
    return false;
  }
  return p.output.settle(error);
}

bool VideoRun::close(std::string& error) {
  if (parts_ == nullptr) return true;
  if (!parts_->output.finish(error)) return false;
  parts_->progress->done();
  return true;
}

}  // namespace tumblex::app
