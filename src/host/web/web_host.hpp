#pragma once
#include <optional>

#include "device/host.hpp"
#include "device/machine.hpp"
#include "host/common/key_recorder.hpp"
#include "host/common/key_script.hpp"
#include "host/common/live_keys.hpp"
#include "host/common/real_time_pacer.hpp"
#include "host/common/script_keys.hpp"
#include "host/web/audio_out.hpp"
#include "host/web/canvas_screen.hpp"
#include "host/web/keyboard.hpp"

namespace tumblex::web {

// Thrown through the program when the page starts another session (a dropped
// key script, the end of a replay by the player).
struct Abandoned {};

// The browser as the machine's host: virtual time paced against the browser's
// monotonic clock by sleeping (never spinning), the same way as the desktop host,
// with the player's keys (live, optionally recorded) or a key script's (replay).
class WebHost final : public device::Host {
 public:
  // What the page lends to each session.
  struct Page {
    CanvasScreen& screen;
    AudioOut& audio;
    Keyboard& keyboard;
    const bool& abandon;  // set by the page: leave the session at the next chance
  };

  // Plays live from start_tick, recording the presses when recorder is given.
  WebHost(const Page& page, std::uint64_t start_tick, host::KeyRecorder* recorder);
  // Replays a key script in real time.
  WebHost(const Page& page, const host::KeyScript& script);

  // The player pressed a key at real time `time` (ignored in a replay).
  void key_pressed(const device::KeyPress& press, double time);
  const host::RealTimePacer& pacer() const { return pacer_; }

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  device::Time wait_for_press(device::Machine& machine, device::Time now) override;
  void wait_begins(device::Machine& machine, std::string_view what) override;
  void sound(const device::SoundPart& part) override;

 private:
  struct TimedPress {
    device::KeyPress press;
    double time;
  };

  // Sleeps until real time `until` or until the player ends a wait, whichever
  // comes first, handing over key repeats; returns the real time then.
  double pause(double until);
  // Sleeps until the player presses a key, and returns the press.
  TimedPress wait_for_player();

  Page page_;
  host::RealTimePacer pacer_;
  std::optional<host::LiveKeys> live_;
  std::optional<host::ScriptKeys> script_;
  bool waiting_ = false;
  std::optional<TimedPress> wait_press_;
};

}  // namespace tumblex::web
