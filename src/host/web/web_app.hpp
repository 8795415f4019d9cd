// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/key.hpp"
#include "host/common/realtime/watch_clock.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/common/recordings/run_claims.hpp"
#include "host/common/run/run_until_halt.hpp"
#include "host/web/audio_out.hpp"
#include "host/web/canvas_screen.hpp"
#include "host/web/keyboard.hpp"
#include "host/web/memory_trace.hpp"
#include "host/web/web_host.hpp"

namespace tumblex::host {

// The page's sessions, one after another: play from the local time of day
// (recorded), or the replay of a dropped key script. Before a session's first
// key reaches the game, a press on the start overlay lets the page play sound.
class WebApp final : public KeyTarget {
 public:
  explicit WebApp(Program program);

  // Runs sessions for as long as the page is open.
  [[noreturn]] void run();

  bool key_pressed(const device::KeyPress& press, double time) override;
  // A page button or a gamepad's went down or up (Keyboard::button).
  void button(int id, int usage, bool down, double time) {
    keyboard_.button(id, usage, down, time);
  }
  // The overlay was clicked, or a key pressed on it; runs inside the gesture.
  void open_gate();
  // A control of the replay being watched (a WatchCommand); nothing otherwise.
  void watch_command(int command);
  // The page took a key going down for itself (Keyboard::page_key).
  void page_key() { keyboard_.page_key(); }
  // The page's pause on or off (the pause key, the page hidden, a click on
  // the picture). Only a session under way behind no overlay pauses.
  void set_paused(bool paused);
  // A key script was dropped on the page: replay it now.
  void request_replay(std::string_view text, std::string_view name);

  const float* render_audio(int count, double now) { return audio_.render(count, now); }
  bool audio_may_idle() { return audio_.feed_may_idle(); }
  // The last session's trace, kept when the page has ?trace.
  const std::string& trace_text() const { return trace_.text(); }
  // The recording of the last session played, as a key script.
  const std::string& recording_text();

 private:
  void play(std::uint64_t start_tick);
  void replay(const KeyScript& script, const std::string& name);
  // One run of a watched replay; false when a seek back asks for another.
  bool replay_run(const KeyScript& script, const std::string& name, bool first, Claims& replayed,
                  bool& abandoned);
  // Returns the session's claims; `abandoned` when the page left it.
  // The machine runs on `runs_on`: the page's host, or one around it; its trace
  // lines go on to `trace` (the session's outputs, the kept trace).
  Claims run_session(WebHost& host, device::Host& runs_on, std::uint64_t start_tick,
                     const char* kind, std::string_view name, device::TraceSink* trace,
                     bool& abandoned);
  void wait_for_gate(const char* text);

  Program program_;
  CanvasScreen screen_;
  AudioOut audio_;
  Keyboard keyboard_;
  MemoryTrace trace_;
  bool trace_on_ = false;
  bool gate_open_ = false;
  bool abandon_ = false;
  bool paused_ = false;
  bool stop_replay_ = false;
  std::optional<KeyScript> pending_replay_;
  std::string pending_name_;
  ReadClaims pending_claims_;
  WebHost* host_ = nullptr;
  bool replaying_ = false;
  WatchClock* watch_ = nullptr;     // the replay being watched
  bool rerun_ = false;              // the session is a watched replay running again
  bool restart_ = false;            // a seek back left the session's run
  long long session_end_tick_ = 0;  // the tick the last session ended in
  std::string recording_;
};

}  // namespace tumblex::host
