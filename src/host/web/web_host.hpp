// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>

#include "device/host.hpp"
#include "device/machine.hpp"
#include "host/common/keys/live_keys.hpp"
#include "host/common/keys/script_keys.hpp"
#include "host/common/realtime/real_time_host.hpp"
#include "host/common/realtime/watch_clock.hpp"
#include "host/common/recordings/key_recorder.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/web/audio_out.hpp"
#include "host/web/canvas_screen.hpp"
#include "host/web/keyboard.hpp"

namespace tumblex::host {

// Thrown through the program when the page starts another session (a dropped
// key script, the end of a replay by the player).
struct Abandoned {};

// The browser as the machine's host, through the real-time host: the page gives
// its clock, its key events, its canvas, Web Audio and its way to sleep (giving
// the browser the thread, never spinning); the keys are the player's (live,
// optionally recorded) or a key script's (a replay).
class WebHost final : private RealTimePlatform {
 public:
  // What the page lends to each session.
  struct Page {
    CanvasScreen& screen;
    AudioOut& audio;
    Keyboard& keyboard;
    const bool& abandon;  // set by the page: leave the session at the next chance
  };

  // Plays live from start_tick, recording the presses when recorder is given.
  WebHost(const Page& page, std::uint64_t start_tick, KeyRecorder* recorder);
  // Replays a key script in real time, paced by `watch` when it is given.
  WebHost(const Page& page, const KeyScript& script, WatchClock* watch = nullptr);
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // The machine's host.
  device::Host& host() { return core_; }
  // The player pressed a key at real time `time` (a replay ignores it).
  void key_pressed(const device::KeyPress& press, double time) { core_.key_pressed(press, time); }
  const RealTimePacer& pacer() const { return core_.pacer(); }
  // The page's pause: virtual time stands still and no press reaches the game.
  // A watched replay also pauses on its own clock, unless its viewer had
  // paused it already, so that its readout says so.
  void set_paused(bool paused);

 private:
  double real_now() override;
  void handle_events() override;
  void nap(double until) override;
  void present(const device::Machine& machine, bool changed) override;
  void sound(const device::SoundPart& part) override;
  void wait_begins(const device::Machine& machine, std::string_view what) override;
  void frame_ends(const device::Machine& machine, int frame) override;
  void show_readout();

  static constexpr double kReadoutPeriod = 0.1;

  Page page_;
  WatchClock* watch_ = nullptr;
  double readout_at_ = -1.0e9;
  std::uint64_t readout_revision_ = 0;
  bool in_wait_ = false;       // the page was told of a wait, and no frame has run since
  bool paused_watch_ = false;  // the page's pause paused the watch clock
  std::optional<LiveKeys> live_;
  std::optional<ScriptKeys> script_;
  RealTimeHost core_;
};

}  // namespace tumblex::host
