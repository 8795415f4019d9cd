// The entry of the video export module: the program's VideoRun, made here.
#include "app/host_modules.hpp"
#include "app/run_video.hpp"

namespace tumblex::app {
namespace {

class ModuleVideoRun final : public VideoExportRun {
 public:
  bool open(const Options& options, const host::KeyScript& script, std::string& error) override {
    return run_.open(options, script, error);
  }
  device::Host& host(device::Host& inner) override { return run_.host(inner); }
  bool settle(const device::Machine& machine, std::string& error) override {
    return run_.settle(machine, error);
  }
  bool close(std::string& error) override { return run_.close(error); }

 private:
  VideoRun run_;
};

}  // namespace
}  // namespace tumblex::app

extern "C" __attribute__((visibility("default"))) tumblex::app::VideoExportRun*
tumblex_video_export_run(int version) {
  if (version != tumblex::app::kHostModuleVersion) return nullptr;
  return new tumblex::app::ModuleVideoRun;
}
