// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/run_desktop.hpp"
#include "app/key_help.hpp"
#include "app/play_game.hpp"
#include "app/script_source.hpp"
#include "app/ship_icon.hpp"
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
#include "host/common/files/run_outputs.hpp"
#include "host/common/files/trace_file.hpp"
#include "host/common/keys/live_keys.hpp"
#include "host/common/keys/script_keys.hpp"
#include "host/common/pictures/shots.hpp"
#include "host/common/realtime/stop_at_tick_end.hpp"
#include "host/common/realtime/watch_clock.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/rerun_trace.hpp"
#include "host/common/recordings/session_recording.hpp"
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
                 host::RunOutputs& outputs, host::TimingLog* log, host::TraceFile* trace,
                 host::RunEnding& ending, bool pause_on_focus_loss) {
  const device::Time start = device::start_of_tick(script.start);
  host::WatchClock watch(start, host::replay_length(script, halt_of(script)), host::real_seconds());
  device::TraceSink* const sink = outputs.trace();
  host::RerunTrace rerun(sink);
  long long reached = 0;  // the furthest tick a run of it has reached
  for (;;) {
    host::ScriptKeys keys(script);
    host::DesktopParts parts{window, speaker, keys, log, capture_dir(), trace, &watch};
    parts.pause_on_focus_loss = pause_on_focus_loss;
    parts.help = window_key_help(true);
    host::DesktopHost desktop(parts, start, host::real_seconds());
    device::Machine machine(outputs.host(desktop.host()), script.start);
    rerun.rerun();
    if (sink != nullptr) machine.trace().attach(&rerun);
    try {
      const int status = play_game(machine);
      if (sink != nullptr && desktop.stop_asked())
        finish_stopped_trace(script, std::max(reached, machine.tick()), rerun);
      ending = host::ending_of(machine);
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
  // The session's outputs, checked, opened, settled and put in place in this order.
  host::SessionRecording recording(options.record, host::program_version());
  host::TraceFile trace(options.trace);
  host::Shots shots(options.shots, options.shot_frames);
  host::RunOutputs outputs;
  if (!options.record.empty()) outputs.take(recording);
  if (!options.trace.empty()) outputs.take(trace);
  if (!options.shots.empty()) outputs.take(shots);

  // Every input read and every output checked before a window opens or any output
  // is opened.
  host::RunFiles files;
  if (!options.replay.empty() && !host::is_share_link(options.replay))
    files.input(options.replay, "the replay");
  if (!options.settings_file.empty()) files.input(options.settings_file, "the settings file");
  if (!outputs.check(files, error)) return fail(error, 2);
  std::optional<host::KeyScript> script;
  std::uint64_t start = 0;
  if (!options.replay.empty()) {
    script = load_script(options.replay, error);
    if (!script) return fail(error, 2);
    start = script->start;
  } else {
    start = host::local_start_tick();
  }

  host::SdlSession sdl;
  if (!sdl.start(error)) return no_display(error);
  host::Window window;
  const host::WindowOptions shape{
      options.scale, {options.square_pixels, options.integer_scale}, options.fullscreen};
  if (!window.open(shape, error)) return no_display(error);
#ifndef _WIN32
  // On Windows the program's own icon resource is the window's, at every size.
  constexpr int kIconSize = 64;
  window.set_icon(ship_icon(kIconSize), kIconSize);
#endif
  host::watch_connection_loss(window.sdl_window());

  if (!outputs.open({start, {}}, error)) return fail(error, outputs.open_failure_status());
  host::SpeakerOutput speaker;
  if (!options.mute && !speaker.open(options.volume / 100.0, error))
    host::tell_player("tumblex: " + error + "; playing on without sound", false);

  host::TimingLog log;
  host::TraceFile* const flushed = options.trace.empty() ? nullptr : &trace;
  host::RunEnding ending;
  if (script) {
    const int status = watch_replay(*script, window, speaker, outputs, log.on() ? &log : nullptr,
                                    flushed, ending, options.pause_on_focus_loss);
    speaker.close();
    say_if_display_lost();
    if (!outputs.finish(ending, error)) return fail(error, 1);
    return status;
  }
  host::LiveKeys live(recording.on() ? &recording.recorder() : nullptr);
  host::DesktopParts parts{
      window, speaker, live, log.on() ? &log : nullptr, capture_dir(), flushed,
  };
  parts.pause_on_focus_loss = options.pause_on_focus_loss;
  parts.help = window_key_help(false);
  host::DesktopHost desktop(parts, device::start_of_tick(start), host::real_seconds());
  // A recorded session stopped from outside ends as its recording will replay.
  host::StopAtTickEnd stops(desktop.host());
  device::Machine machine(
      outputs.host(recording.on() ? static_cast<device::Host&>(stops) : desktop.host()), start);
  machine.trace().attach(outputs.trace());
  const int status = play_game(machine);
  speaker.close();
  ending = host::ending_of(machine);
  say_if_display_lost();
  // Stopped or not, the recording says where the session ended.
  if (stops.stopped()) ending.end_tick = static_cast<std::uint64_t>(stops.end_tick());
  // A failed output fails the session: none of its files takes an old one's place.
  if (!outputs.finish(ending, error)) return fail(error, 1);
  return status;
}

}  // namespace tumblex::app
