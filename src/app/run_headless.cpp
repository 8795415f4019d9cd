#include "app/run_headless.hpp"
#include "app/run_program.hpp"
#include "app/run_video.hpp"
#include "app/script_source.hpp"
#include "app/stamp_file.hpp"
#include "app/verify.hpp"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "device/machine.hpp"
#include "game/program_flow.hpp"
#include "host/common/files/output_file.hpp"
#include "host/common/files/run_files.hpp"
#include "host/common/files/trace_file.hpp"
#include "host/common/pictures/shots.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/run_claims.hpp"
#include "host/common/recordings/share_link.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "host/headless/headless_host.hpp"
#include "host/sound/sound_recording.hpp"
#include "host/sound/wav_file.hpp"

namespace tumblex::app {
namespace {

// Where the run's sound starts and ends: a run with no outputs of its own finds
// out, before anything is written.
std::pair<device::Time, device::Time> sound_of_run(const host::KeyScript& script) {
  host::HeadlessHost host(script);
  device::Machine machine(host, script.start);
  host::run_until_halt(machine, game::run_program);
  return {device::start_of_tick(machine.start_tick()),
          std::max(machine.now(), machine.sound_end())};
}

std::string too_long(device::Time from, device::Time to) {
  const auto seconds = static_cast<unsigned long long>((to - from) / device::kPeriodsPerSecond);
  char text[160];
  std::snprintf(text, sizeof text,
                "the run's sound lasts %llu:%02llu:%02llu, more than a WAV file's 4 GiB can "
                "hold (at most 12:25:39)",
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace

int run_headless(const Options& options) {
  std::string error;
  // Every input read and every output checked before any output is opened.
  host::RunFiles files;
  if (!host::is_share_link(options.keys)) files.input(options.keys, "the key script");
  if (!options.settings_file.empty()) files.input(options.settings_file, "the settings file");
  if (!options.trace.empty()) files.output(options.trace, "the trace");
  if (!options.wav.empty()) files.output(options.wav, "the sound");
  if (!options.video.empty()) files.output(options.video, "the video");
  // Stamping a script in place is safe: it is read whole first and then replaced whole.
  if (!options.stamp.empty()) files.output(options.stamp, "the stamped script", true);
  if (!files.check(error)) return fail(error, 2);
  std::string script_text;
  const auto script = load_script(options.keys, error, &script_text);
  if (!script) return fail(error, 2);
  VideoRun video;
  if (!options.video.empty() && !video.open(options, *script, error)) return fail(error, 2);
  host::Shots shots;
  if (!options.shots.empty() && !shots.open(options.shots, options.shot_frames, error))
    return fail(error, 2);
  std::uint64_t samples = 0;
  if (!options.wav.empty()) {
    const auto [from, to] = sound_of_run(*script);
    samples = host::sound_samples(from, to);
    if (samples > host::WavFile::kMaxSamples)
      return fail("cannot write the sound " + options.wav + ": " + too_long(from, to), 2);
  }

  host::remove_unfinished_outputs_on_signals();
  host::TraceFile trace;
  if (!options.trace.empty() && !trace.open(options.trace, error)) return fail(error, 2);
  host::WavFile wav;
  // Its header is written at once: a write that fails there fails the run (status 1).
  if (!options.wav.empty() && !wav.open(options.wav, samples, error))
    return fail(error, wav.failed() ? 1 : 2);

  host::SoundRecording sound;
  host::HeadlessHost host(*script, &shots, options.wav.empty() ? nullptr : &sound);
  device::Machine machine(video.host(host), script->start);
  host::ClaimsRecorder claims(options.trace.empty() ? nullptr : &trace);
  if (!options.stamp.empty()) {
    machine.trace().attach(&claims);
  } else if (!options.trace.empty()) {
    machine.trace().attach(&trace);
  }
  const int status = run_game(machine);
  // A failed output fails the run: none of its files takes an old one's place.
  if (trace.failed()) return fail(trace.error(), 1);
  if (!shots.error().empty()) return fail(shots.error(), 1);
  if (!options.wav.empty())
    host::render_sound(sound.parts(), device::start_of_tick(machine.start_tick()),
                       std::max(machine.now(), machine.sound_end()),
                       [&wav](std::span<const std::int16_t> block) { return wav.write(block); });
  if (!trace.settle(error) || !wav.settle(error) || !video.settle(machine, error))
    return fail(error, 1);
  if (!options.stamp.empty() &&
      !stamp_file(script_text, claims.finish(program_version()), options.stamp, error))
    return fail(error, 1);
  if (!trace.close(error) || !wav.close(error) || !video.close(error)) return fail(error, 1);
  return status;
}

}  // namespace tumblex::app
