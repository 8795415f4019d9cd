// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/run_headless.hpp"
#include "app/play_game.hpp"
#include "app/run_video.hpp"
#include "app/script_source.hpp"
#include "app/stamp_file.hpp"
#include "app/verify.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "device/machine.hpp"
#include "game/program_flow.hpp"
#include "host/common/files/output_file.hpp"
#include "host/common/files/run_files.hpp"
#include "host/common/files/run_outputs.hpp"
#include "host/common/files/trace_file.hpp"
#include "host/common/pictures/shots.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/share_link.hpp"
#include "host/common/run/program_version.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "host/headless/headless_host.hpp"
#include "host/sound/wav_output.hpp"

namespace tumblex::app {
namespace {

// Where the run ends (its time or its sound's end, whichever is later), for the
// outputs that must know before it runs: the run once with no outputs, a fraction
// of a second for a whole game.
device::Time end_of_run(const host::KeyScript& script) {
  host::HeadlessHost host(script);
  device::Machine machine(host, script.start);
  host::run_until_halt(machine, game::run_program);
  return std::max(machine.now(), machine.sound_end());
}

}  // namespace

int run_headless(const Options& options) {
  std::string error;
  std::string script_text;
  // The run's outputs, checked, opened, settled and put in place in this order.
  host::TraceFile trace(options.trace);
  host::WavOutput wav(options.wav);
  VideoRun video(options);
  StampFile stamp(options.stamp, script_text, host::program_version());
  host::Shots shots(options.shots, options.shot_frames);
  host::RunOutputs outputs;
  if (!options.trace.empty()) outputs.take(trace);
  if (!options.wav.empty()) outputs.take(wav);
  if (!options.video.empty()) outputs.take(video);
  if (!options.stamp.empty()) outputs.take(stamp);
  if (!options.shots.empty()) outputs.take(shots);

  // Every input read and every output checked before any output is opened.
  host::RunFiles files;
  if (!host::is_share_link(options.keys)) files.input(options.keys, "the key script");
  if (!options.settings_file.empty()) files.input(options.settings_file, "the settings file");
  if (!outputs.check(files, error)) return fail(error, 2);
  const auto script = load_script(options.keys, error, &script_text);
  if (!script) return fail(error, 2);
  std::optional<device::Time> end;
  const host::RunBeginning beginning{script->start, [&] {
                                       if (!end) end = end_of_run(*script);
                                       return *end;
                                     }};
  host::remove_unfinished_outputs_on_signals();
  if (!outputs.open(beginning, error)) return fail(error, outputs.open_failure_status());

  host::HeadlessHost host(*script);
  device::Machine machine(outputs.host(host), script->start);
  machine.trace().attach(outputs.trace());
  const int status = play_game(machine);
  // A failed output fails the run: none of its files takes an old one's place.
  if (!outputs.finish(host::ending_of(machine), error)) return fail(error, 1);
  return status;
}

}  // namespace tumblex::app
