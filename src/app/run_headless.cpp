#include "app/run_headless.hpp"
#include "app/run_program.hpp"
#include "app/script_source.hpp"
#include "app/stamp_file.hpp"
#include "app/verify.hpp"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "device/machine.hpp"
#include "host/common/key_script.hpp"
#include "host/common/run_claims.hpp"
#include "host/common/shots.hpp"
#include "host/common/trace_file.hpp"
#include "host/headless/headless_host.hpp"
#include "host/sound/sound_recording.hpp"
#include "host/sound/wav_file.hpp"

namespace tumblex::app {

int run_headless(const Options& options) {
  std::string error;
  std::string link_text;
  const auto script = load_script(options.keys, error, &link_text);
  if (!script) return fail(error, 2);
  host::Shots shots;
  if (!options.shots.empty() && !shots.open(options.shots, options.shot_frames, error))
    return fail(error, 2);
  host::TraceFile trace;
  if (!options.trace.empty() && !trace.open(options.trace, error)) return fail(error, 2);
  host::WavFile wav;
  if (!options.wav.empty() && !wav.open(options.wav, error)) return fail(error, 2);

  host::SoundRecording sound;
  host::HeadlessHost host(*script, &shots, options.wav.empty() ? nullptr : &sound);
  device::Machine machine(host, script->start);
  host::ClaimsRecorder claims(options.trace.empty() ? nullptr : &trace);
  if (!options.stamp.empty()) {
    machine.trace().attach(&claims);
  } else if (!options.trace.empty()) {
    machine.trace().attach(&trace);
  }
  const int status = run_game(machine);
  if (!options.stamp.empty() && !stamp_file(options.keys, link_text, *script,
                                            claims.finish(program_version()), options.stamp, error))
    return fail(error, 1);
  if (!options.wav.empty())
    host::render_sound(sound.parts(), device::start_of_tick(machine.start_tick()),
                       std::max(machine.now(), machine.sound_end()),
                       [&wav](std::span<const std::int16_t> block) { wav.write(block); });
  if (!wav.close(error)) return fail(error, 1);
  if (!trace.close(error)) return fail(error, 1);
  if (!shots.error().empty()) return fail(shots.error(), 1);
  return status;
}

}  // namespace tumblex::app
