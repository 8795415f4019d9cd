// SPDX-License-Identifier: GPL-2.0-or-later
// The entry of the video export module: the program's VideoRun, made here.
#include <memory>

#include "app/host_modules.hpp"
#include "app/run_video.hpp"

namespace tumblex::app {
namespace {

// Adapts VideoRun to the VideoExportRun interface. Call open first: the other methods forward
// straight to the run it makes, and run_ is null until then.
class ModuleVideoRun final : public VideoExportRun {
 public:
  // The end is fixed here: the lambda holds its own copy, so it can be called after open returns.
  bool open(const Options& options, std::uint64_t start_tick, device::Time end,
            std::string& error) override {
    run_ = std::make_unique<VideoRun>(options);
    return run_->open({start_tick, [end] { return end; }}, error);
  }
  device::Host& host(device::Host& inner) override { return run_->host(inner); }
  bool settle(const host::RunEnding& ending, std::string& error) override {
    return run_->settle(ending, error);
  }
  bool finish(std::string& error) override { return run_->finish(error); }
  void discard() override { run_->discard(); }

 private:
  std::unique_ptr<VideoRun> run_;
};

}  // namespace
}  // namespace tumblex::app

// C linkage keeps the name unmangled, so it can be looked up as written.
extern "C" __attribute__((visibility("default"))) tumblex::app::VideoExportRun*
tumblex_video_export_run(int version) {
  // Checked before anything is made: a caller built for another version gets null, not an object
  // whose virtual calls might not match.
  if (version != tumblex::app::kHostModuleVersion) return nullptr;
  // The caller owns the object; nothing here keeps a pointer to it.
  return new tumblex::app::ModuleVideoRun;
}
