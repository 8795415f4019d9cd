#include "app/run_desktop.hpp"
#include "app/play_game.hpp"
#include "app/script_source.hpp"
#include "app/verify.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "game/program_flow.hpp"
#include "host/common/files/run_files.hpp"
#include "host/common/files/trace_file.hpp"
#include "host/common/keys/live_keys.hpp"
#include "host/common/keys/script_keys.hpp"
#include "host/common/pictures/shots.hpp"
#include "host/common/realtime/stop_at_tick_end.hpp"
#include "host/common/realtime/watch_clock.hpp"
#include "host/common/recordings/key_recorder.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/rerun_trace.hpp"
#include "host/common/recordings/run_claims.hpp"
#include "host/common/recordings/share_link.hpp"
#include "host/common/run/program_version.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "host/desktop/desktop_host.hpp"
#include "host/desktop/display_loss.hpp"
#include "host/desktop/own_console.hpp"
#include "host/desktop/real_clock.hpp"
#include "host/desktop/sdl_session.hpp"
#include "host/desktop/speaker_output.hpp"
#include "host/desktop/start_tick.hpp"
#include "host/desktop/stop_signals.hpp"
#include "host/desktop/timing_log.hpp"
#include "host/desktop/window.hpp"
#include "host/headless/headless_host.hpp"

namespace tumblex::app {
namespace {

// What the program said when it found no screen to set its mode on, then why.
int no_display(const std::string& reason) {
  std::fprintf(stderr, "%s\n", device::kIllegalFunctionCall);
  return fail("no display to open a window on: " + reason, 1);
}

// The display lost under the window ends the session as a close does; one line says why.
void say_if_display_lost() {
  if (host::display_lost())
    std::fprintf(stderr, "tumblex: %s; the session ends as a window close does\n",
                 host::display_loss_reason().c_str());
}

std::string capture_dir() {
  const char* dir = std::getenv("TUMBLEX_DESKTOP_CAPTURE");
  return dir != nullptr ? dir : "";
}

// Where a replay's run halts (virtual time): its presses may run on past the game's end.
device::Time halt_of(const host::KeyScript& script) {
  host::HeadlessHost host(script);
  device::Machine machine(host, script.start);
  host::run_until_halt(machine, game::run_program);
  return machine.now();
}

// A watched replay stopped from outside at tick T (counted from its start) ends its
// trace as a live session's: its rest is the script's run ended at T, the lines
// already written skipped, up to the same "stop" record.
void finish_stopped_trace(const host::KeyScript& script, long long tick, host::RerunTrace& rerun) {
  host::KeyScript ended = script;
  ended.end = static_cast<std::uint64_t>(tick);
  host::HeadlessHost host(ended);
  device::Machine machine(host, ended.start);
  rerun.rerun();
  machine.trace().attach(&rerun);
  host::run_until_halt(machine, game::run_program);
}

// A replay watched in the window: a seek back runs it again from its start, on
// a new machine, and its trace goes on where the run before left it.
int watch_replay(const host::KeyScript& script, host::Window& window, host::SpeakerOutput& speaker,
                 host::Shots* shots, host::TimingLog* log, host::TraceFile* trace) {
  const device::Time start = device::start_of_tick(script.start);
  host::WatchClock watch(start, host::replay_length(script, halt_of(script)), host::real_seconds());
  host::RerunTrace rerun(trace);
  long long reached = 0;  // the furthest tick a run of it has reached
  for (;;) {
    host::ScriptKeys keys(script);
    const host::DesktopParts parts{window, speaker, keys, shots, log, capture_dir(), trace, &watch};
    host::DesktopHost desktop(parts, start, host::real_seconds());
    device::Machine machine(desktop.host(), script.start);
    rerun.rerun();
    if (trace != nullptr) machine.trace().attach(&rerun);
    try {
      const int status = play_game(machine);
      if (trace != nullptr && desktop.stop_asked())
        finish_stopped_trace(script, std::max(reached, machine.tick()), rerun);
      return status;
    } catch (const host::WatchRestart&) {
      reached = std::max(reached, machine.tick());
      watch.restarted();
    }
  }
}

}  // namespace

int run_desktop(const Options& options) {
  host::catch_stop_signals();
  host::leave_own_console();
  std::string error;
  // Every input read and every output checked before a window opens or any output
  // is opened.
  host::RunFiles files;
  if (!options.replay.empty() && !host::is_share_link(options.replay))
    files.input(options.replay, "the replay");
  if (!options.record.empty()) files.output(options.record, "the recording");
  if (!options.trace.empty()) files.output(options.trace, "the trace");
  if (!files.check(error)) return fail(error, 2);
  std::optional<host::KeyScript> script;
  std::uint64_t start = 0;
  if (!options.replay.empty()) {
    script = load_script(options.replay, error);
    if (!script) return fail(error, 2);
    start = script->start;
  } else {
    start = host::local_start_tick();
  }
  host::Shots shots;
  if (!options.shots.empty() && !shots.open(options.shots, options.shot_frames, error))
    return fail(error, 2);

  host::SdlSession sdl;
  if (!sdl.start(error)) return no_display(error);
  host::Window window;
  const host::WindowOptions shape{
      options.scale, {options.square_pixels, options.integer_scale}, options.fullscreen};
  if (!window.open(shape, error)) return no_display(error);
  host::watch_connection_loss(window.sdl_window());

  host::KeyRecorder recorder;
  if (!options.record.empty() && !recorder.open(options.record, start, error))
    return fail(error, 2);
  host::TraceFile trace;
  if (!options.trace.empty() && !trace.open(options.trace, error)) return fail(error, 2);
  host::SpeakerOutput speaker;
  if (!options.mute && !speaker.open(options.volume / 100.0, error))
    std::fprintf(stderr, "tumblex: %s; playing on without sound\n", error.c_str());

  host::TimingLog log;
  if (script) {
    const int status =
        watch_replay(*script, window, speaker, shots.on() ? &shots : nullptr,
                     log.on() ? &log : nullptr, options.trace.empty() ? nullptr : &trace);
    speaker.close();
    say_if_display_lost();
    if (trace.failed()) return fail(trace.error(), 1);
    if (!shots.error().empty()) return fail(shots.error(), 1);
    if (!trace.settle(error) || !trace.close(error)) return fail(error, 1);
    return status;
  }
  host::LiveKeys live(recorder.on() ? &recorder : nullptr);
  const host::DesktopParts parts{window,
                                 speaker,
                                 live,
                                 shots.on() ? &shots : nullptr,
                                 log.on() ? &log : nullptr,
                                 capture_dir(),
                                 options.trace.empty() ? nullptr : &trace};
  host::DesktopHost desktop(parts, device::start_of_tick(start), host::real_seconds());
  // A recorded session stopped from outside ends as its recording will replay.
  host::StopAtTickEnd stops(desktop.host());
  device::Machine machine(recorder.on() ? static_cast<device::Host&>(stops) : desktop.host(),
                          start);
  // A recording ends with the claims of its run.
  host::ClaimsRecorder claims(options.trace.empty() ? nullptr : &trace);
  if (recorder.on()) {
    machine.trace().attach(&claims);
  } else if (!options.trace.empty()) {
    machine.trace().attach(&trace);
  }
  const int status = play_game(machine);
  speaker.close();
  say_if_display_lost();
  // A failed output fails the session: none of its files takes an old one's place.
  if (recorder.failed()) return fail(recorder.error(), 1);
  if (trace.failed()) return fail(trace.error(), 1);
  if (!shots.error().empty()) return fail(shots.error(), 1);
  // Stopped or not, the recording says where the session ended.
  const long long end = stops.stopped() ? stops.end_tick() : machine.tick();
  if (!recorder.end(static_cast<std::uint64_t>(end))) return fail(recorder.error(), 1);
  if (recorder.on() &&
      !recorder.add_lines(host::format_claims(claims.finish(host::program_version()))))
    return fail(recorder.error(), 1);
  if (!trace.settle(error) || !recorder.close(error) || !trace.close(error)) return fail(error, 1);
  return status;
}

}  // namespace tumblex::app
