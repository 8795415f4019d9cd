// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device/host.hpp"
#include "device/machine.hpp"
#include "host/common/files/trace_file.hpp"
#include "host/common/keys/key_source.hpp"
#include "host/common/realtime/real_time_host.hpp"
#include "host/common/realtime/watch_clock.hpp"
#include "host/desktop/display_wait.hpp"
#include "host/desktop/gamepads.hpp"
#include "host/desktop/key_router.hpp"
#include "host/desktop/speaker_output.hpp"
#include "host/desktop/timing_log.hpp"
#include "host/desktop/window.hpp"

namespace tumblex::host {

// What the desktop host drives.
struct DesktopParts {
  Window& window;
  SpeakerOutput& speaker;
  KeySource& keys;  // the player's (live) or a key script's (a replay)
  TimingLog* log = nullptr;
  // Hidden, for tests: a BMP of the window at every wait, NNNN-what.bmp.
  std::string capture_dir;
  // The live trace, handed to the system at every wait and whenever time catches
  // up with real time, so that a trace that cannot be written stops the session
  // at once.
  TraceFile* trace = nullptr;
  // A replay being watched: the player's keys control it (watch_keys.hpp) and
  // the window's title shows where it stands.
  WatchClock* watch = nullptr;
  // The host pauses when the window loses the keyboard or is minimised.
  bool pause_on_focus_loss = true;
  // The keys F1 lists (key_help in the app: the game's, the host's, the viewer's).
  std::vector<KeyHelp> help{};
};

// Plays the machine in a window in real time, through the real-time host: the
// window gives its events (sleeping on them, never spinning), its picture and the
// speaker. Closing the window, Ctrl+C and SIGINT/SIGTERM/SIGHUP end the run (Halt 0).
// Pause and F9 (or a pad's Guide button) pause the host and go on, as a click on
// the window does; F1 shows the keys, pausing while they show; the window losing
// the keyboard or minimised pauses it too. Paused, the game gets no keys, the
// speaker is held and the window shows a panel of its own over the picture.
class DesktopHost final : private RealTimePlatform, private KeySink {
 public:
  DesktopHost(const DesktopParts& parts, device::Time start, double real_start);
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // The machine's host.
  device::Host& host() { return core_; }
  // Whether the run was stopped from outside (the window closed, Ctrl+C, a signal,
  // the display lost).
  bool stop_asked() const;

 private:
  // The longest nap between looks at the stop flag.
  static constexpr double kLongestNap = 0.1;
  // A watched replay's title follows its play this often (at once after a
  // command, and while paused): each new title costs a flush and the display's
  // answer, read by a look at the events; 10 a second made watching dearer
  // than playing.
  static constexpr double kReadoutPeriod = 0.5;
  // SDL looks at its events at least this often, for its own rounds (a gamepad
  // plugged in, the screensaver kept off every two seconds); each look costs
  // about as much as drawing a frame.
  static constexpr double kLookPeriod = 0.5;

  double real_now() override;
  void handle_events() override;
  void nap(double until) override;
  void present(const device::Machine& machine, bool changed) override;
  bool needs_present() const override { return redraw_ || !capture_name_.empty(); }
  void sound(const device::SoundPart& part) override;
  void wait_begins(const device::Machine& machine, std::string_view what) override;
  void frame_ends(const device::Machine& machine, int frame) override;
  void paced(const RealTimePacer& pacer) override;
  void keys_delivered() override;

  // What the window shows over the picture, the host paused while it shows.
  enum class Shown { nothing, pause, help };

  void capture();
  void save_capture();
  void redraw();
  void show_readout();
  void show_title();
  void handle(const SDL_Event& event);
  // Pauses the host with that panel over the picture, or goes on (nothing).
  void show(Shown shown);
  void toggle_help();
  // The window lost the keyboard or was hidden: pauses if it is still away.
  void pause_if_away();

  void game_press(const device::KeyPress& press) override;
  void host_command(HostCommand command) override;

  DesktopParts parts_;
  RealTimeHost core_;
  KeyRouter router_;
  Gamepads pads_;
  DisplayWait display_wait_;
  bool redraw_ = false;
  bool quit_ = false;
  int waits_ = 0;
  std::string capture_name_;  // the next capture, when there is one to take
  std::vector<std::uint32_t> capture_pixels_;
  std::string readout_;
  double readout_at_ = -1.0e9;
  double looked_at_ = -1.0e9;
  bool napped_ = true;  // a nap since the last look at the events
  std::uint64_t readout_revision_ = 0;
  Shown shown_ = Shown::nothing;
  bool paused_under_help_ = false;
  bool look_at_window_ =
      false;        // pause_if_away is due  // F1 came while paused: its end leaves the pause
  int pauses_ = 0;  // for the captures' names
};

}  // namespace tumblex::host
