// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/web_app.hpp"

#include <fstream>
#include <memory>
#include <sstream>

#include "device/machine.hpp"
#include "host/common/files/run_outputs.hpp"
#include "host/common/keys/watch_keys.hpp"
#include "host/common/realtime/stop_at_tick_end.hpp"
#include "host/common/recordings/session_recording.hpp"
#include "host/common/run/program_version.hpp"
#include "host/web/page.hpp"

namespace tumblex::host {
namespace {

// The recording lives in the module's in-memory file system.
constexpr const char* kRecordingPath = "/session.keys";

constexpr const char* kStartText = "Click or press a key to start";
constexpr const char* kAgainText = "Click or press a key to play again";
constexpr const char* kReplayedText = "Replay finished. Click or press a key to play";

// The wait behind the overlay sleeps until its press (or a file) wakes it.
constexpr double kGatePoll = 1.0;

// What the page says of a replayed recording's claims when the replay ends.
std::string claims_verdict(const ReadClaims& read, const Claims& replayed, bool& holds) {
  // Stays false for a recording with no claims or damaged ones; it turns true only when
  // first_difference finds nothing to tell.
  holds = false;
  if (read.state == ReadClaims::State::none) return "The recording makes no claims.";
  if (read.state == ReadClaims::State::damaged)
    return "The recording's claims are damaged: " + read.problem + ".";
  const Claims& c = read.claims;
  const std::string said = c.end + ", " + std::to_string(c.score) + " points, " +
                           std::to_string(c.frames) + " frames (tumblex " + c.version + ")";
  const std::string difference = first_difference(c, replayed);
  holds = difference.empty();
  if (holds) return "It claims " + said + ": the claims hold.";
  return "It claims " + said + ", but they do not hold: " + difference + ".";
}

}  // namespace

WebApp::WebApp(Program program)
    : program_(program), keyboard_(*this), trace_on_(page::has_option("trace")) {}

void WebApp::run() {
  // The first session starts with the page, its title behind the start overlay.
  page::show_gate(kStartText);
  std::uint64_t start_tick = page::local_tick_now();
  // Each round runs one session to its end, then decides whether the overlay comes before the
  // next.
  for (;;) {
    const char* next_gate = kAgainText;
    if (pending_replay_) {
      // Script and name are moved to locals and the slot emptied before the replay starts: a file
      // dropped meanwhile fills it again, and that is how the code below knows another replay is
      // waiting.
      const KeyScript script = std::move(*pending_replay_);
      const std::string name = std::move(pending_name_);
      pending_replay_.reset();
      replay(script, name);
      next_gate = kReplayedText;
    } else {
      play(start_tick);
    }
    if (stop_replay_) {
      // Esc left the replay: the player has just pressed a key, so no overlay asks for another.
      stop_replay_ = false;  // straight back to play
    } else if (!pending_replay_) {
      wait_for_gate(next_gate);
    }
    // Read again after the wait, so a new game starts at the time of day of the press, not at the
    // time the last session ended.
    start_tick = page::local_tick_now();
  }
}

// Closing the gate first makes key_pressed() spend the next press on opening it. A dropped file
// ends the wait as well, and run() then finds it pending.
void WebApp::wait_for_gate(const char* text) {
  gate_open_ = false;
  page::show_gate(text);
  while (!gate_open_ && !pending_replay_) page::sleep(kGatePoll);
}

// True only when the press went to the game or to the watch clock. The order of the checks
// matters: a paused page ignores even Esc, and a closed gate swallows the press before a running
// session can see it.
bool WebApp::key_pressed(const device::KeyPress& press, double time) {
  if (paused_) return false;  // nothing reaches the game or the recording
  if (!gate_open_) {
    open_gate();  // this press only lets the page play sound
    return false;
  }
  // Between sessions there is no host to take a press.
  if (host_ == nullptr) return false;
  if (replaying_) {
    if (press.key().is_char(device::kEsc)) {
      // Two flags with separate jobs: abandon_ makes WebHost::handle_events throw Abandoned, which
      // ends the session, and stop_replay_ tells run() to skip the overlay. The wake cuts short a
      // sleep that would delay both.
      stop_replay_ = true;
      abandon_ = true;
      page::wake();
      return false;
    }
    const auto command = watch_command_of(press);
    if (!command || watch_ == nullptr) return false;
    watch_->command(*command, page::real_now());
    page::wake();
    return true;
  }
  host_->key_pressed(press, time);
  page::wake();  // it may end the wait under way
  return true;
}

// Must run within the user's gesture, since browsers refuse to start sound outside one.
// request_replay() also comes here when a file arrives while the overlay is up.
void WebApp::open_gate() {
  gate_open_ = true;
  AudioOut::start_in_gesture();
  page::gate_opened();
  page::wake();
}

void WebApp::set_paused(bool paused) {
  // A pause needs a session and an open gate, but resuming needs neither, so a pause can be lifted
  // in whatever state the page is.
  if (paused == paused_ || (paused && (host_ == nullptr || !gate_open_))) return;
  paused_ = paused;
  if (host_ != nullptr) host_->set_paused(paused);
  audio_.set_paused(paused);
  if (paused) keyboard_.release_all();
  page::paused_shown(paused);
  page::wake();
}

void WebApp::watch_command(int command) {
  if (paused_) return;
  // The page sends a bare number, so its range is checked before the cast. to_end is the upper
  // bound: a command numbered above it is refused until this line changes.
  if (watch_ == nullptr || command < 0 || command > static_cast<int>(WatchCommand::to_end)) return;
  watch_->command(static_cast<WatchCommand>(command), page::real_now());
  page::wake();
}

void WebApp::request_replay(std::string_view text, std::string_view name) {
  ScriptError error;
  auto script = parse_key_script(text, error);
  if (!script) {
    std::string line(name);
    if (error.line > 0) line += ":" + std::to_string(error.line);
    page::message(line + ": " + error.what);
    return;
  }
  pending_replay_ = std::move(script);
  pending_name_ = name;
  pending_claims_ = read_claims(text);
  set_paused(false);
  // Ends the session under way, if there is one. During the overlay's wait there is none, and
  // run_session() clears the flag before the replay starts.
  abandon_ = true;
  page::wake();
  if (!gate_open_) open_gate();
}

namespace {

// A file that cannot be opened reads as empty text, which recording_text() takes as no recording.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// Whether a recording holds a press: a line that starts with its tick.
bool has_press(const std::string& text) {
  // The search begins at the first newline, so the first line never counts. A later line opening
  // with 120 is a press; a newline that ends the text is not followed by one.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    if (at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9') return true;
  return false;
}

}  // namespace

// Returns a reference to recording_, which the next call overwrites. With no finished recording to
// offer, the text of the new game is kept even if it has no press yet.
const std::string& WebApp::recording_text() {
  // The game being played grows in FILE.part; the last one finished is FILE,
  // which is offered until the new game has its first press.
  recording_ = file_text(std::string(kRecordingPath) + ".part");
  if (recording_.empty() || !has_press(recording_)) {
    std::string last = file_text(kRecordingPath);
    if (!last.empty()) recording_ = std::move(last);
  }
  return recording_;
}

void WebApp::play(std::uint64_t start_tick) {
  // The session's outputs: its recording.
  SessionRecording recording(kRecordingPath, program_version());
  RunOutputs outputs;
  outputs.take(recording);
  std::string error;
  // A failure to open the outputs is told to the player but does not stop the game; recording.on()
  // then decides whether the host gets a recorder.
  if (!outputs.open({start_tick, {}}, error)) page::message(error);
  WebHost host({screen_, audio_, keyboard_, abandon_}, start_tick,
               recording.on() ? &recording.recorder() : nullptr);
  // A game the page leaves ends as its recording will replay.
  StopAtTickEnd stops(host.host(), [](const std::exception_ptr& thrown) {
    // An exception_ptr does not tell its type, so it is thrown again to find out. Only Abandoned
    // answers true, as a stop the page asked for.
    try {
      std::rethrow_exception(thrown);
    } catch (const Abandoned&) {
      return true;
    } catch (...) {
      return false;
    }
  });
  bool abandoned = false;
  run_session(host, outputs.host(stops), start_tick, "play", {},
              outputs.trace(trace_on_ ? &trace_ : nullptr), abandoned);
  RunEnding ending;
  // Stopped or not, the recording says where the session ended.
  ending.end_tick =
      static_cast<std::uint64_t>(stops.stopped() ? stops.end_tick() : session_end_tick_);
  if (!outputs.finish(ending, error)) page::message(error);
}

void WebApp::replay(const KeyScript& script, const std::string& name) {
  // Taken out now, because a file dropped during this replay overwrites pending_claims_ with its
  // own.
  const ReadClaims claimed = std::move(pending_claims_);
  WatchClock watch(device::start_of_tick(script.start), replay_length(script), page::real_now());
  // The clock lives in this function's frame, so watch_ must be null again before the return;
  // key_pressed() and watch_command() use it whenever it is set.
  watch_ = &watch;
  replaying_ = true;
  bool abandoned = false;
  Claims replayed;
  // A seek back runs the replay again from its start, on a new machine.
  for (bool first = true; !replay_run(script, name, first, replayed, abandoned); first = false)
    watch.restarted();
  replaying_ = false;
  watch_ = nullptr;
  page::watch_shown(false, {}, 0, false, false);
  // A replay left early has not reached the recording's end, so its claims are not judged.
  if (abandoned) return;
  bool holds = false;
  const std::string verdict = claims_verdict(claimed, replayed, holds);
  page::claims_shown(verdict, holds);
}

bool WebApp::replay_run(const KeyScript& script, const std::string& name, bool first,
                        Claims& replayed, bool& abandoned) {
  WebHost host({screen_, audio_, keyboard_, abandon_}, script, watch_);
  // With restart_ this keeps the page's view whole: a rerun does not announce a beginning and a
  // run cut short by a seek announces no end, so the page sees one session however often the
  // viewer seeks back.
  rerun_ = !first;
  restart_ = false;
  replayed = run_session(host, host.host(), script.start, "replay", name,
                         trace_on_ ? &trace_ : nullptr, abandoned);
  rerun_ = false;
  return !restart_;
}

Claims WebApp::run_session(WebHost& host, device::Host& runs_on, std::uint64_t start_tick,
                           const char* kind, std::string_view name, device::TraceSink* trace,
                           bool& abandoned) {
  // The host holds a reference to this flag, so one left set by an earlier request would throw the
  // new session out at its first events.
  abandon_ = false;
  trace_.clear();
  auto machine = std::make_unique<device::Machine>(runs_on, start_tick);
  auto claims = std::make_unique<ClaimsRecorder>(trace);
  machine->trace().attach(claims.get());
  audio_.session_begins(host.pacer());
  host_ = &host;
  if (!rerun_) page::session_begins(kind, name);
  // Stays -1 when the program did not halt by itself.
  int status = -1;
  std::string report;
  try {
    const RunEnd end = run_until_halt(*machine, program_);
    status = end.status;
    if (end.report != nullptr) report = end.report;
  } catch (const Abandoned&) {
    abandoned = true;
  } catch (const WatchRestart&) {
    restart_ = true;
  }
  // Must come while host_ is still set, or the host would not be resumed with the audio and the
  // page. A pause therefore never carries over into the next session.
  set_paused(false);
  host_ = nullptr;
  // Kept in a member because the machine ends with this function; play() needs the tick for the
  // recording's ending.
  session_end_tick_ = machine->tick();
  audio_.session_ends();
  // The run is about to start over, so its last picture, ending and claims are dropped.
  if (restart_) return {};
  screen_.present(machine->display());
  page::session_ends(kind, status, report);
  return claims->finish(program_version());
}

}  // namespace tumblex::host
