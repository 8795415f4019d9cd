#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/host.hpp"
#include "device/machine.hpp"
#include "host/common/live_keys.hpp"
#include "host/common/real_time_pacer.hpp"
#include "host/common/script_keys.hpp"
#include "host/common/shots.hpp"
#include "host/desktop/key_router.hpp"
#include "host/desktop/speaker_output.hpp"
#include "host/desktop/timing_log.hpp"
#include "host/desktop/window.hpp"

namespace tumblex::host {

// What the desktop host drives. Exactly one of `live` (the player's keys) and
// `script` (a replay) is set.
struct DesktopParts {
  Window& window;
  SpeakerOutput& speaker;
  LiveKeys* live = nullptr;
  ScriptKeys* script = nullptr;
  Shots* shots = nullptr;
  TimingLog* log = nullptr;
  // Hidden, for tests: a BMP of the window at every wait, NNNN-what.bmp.
  std::string capture_dir;
};

// Plays the machine in a window in real time: virtual time never runs ahead of
// real time (sleeping on the window's events, never spinning), the picture is
// presented when time moves and the screen has changed, and the speaker follows
// the timeline. Closing the window, Ctrl+C and SIGINT/SIGTERM end the run (Halt 0).
class DesktopHost final : public device::Host, private KeySink {
 public:
  DesktopHost(const DesktopParts& parts, device::Time start, double real_start);

  void time_moves(device::Machine& machine, device::Time from, device::Time to) override;
  device::Time wait_for_press(device::Machine& machine, device::Time now) override;
  void wait_begins(device::Machine& machine, std::string_view what) override;
  void frame_ends(device::Machine& machine, int frame) override;
  void sound(const device::SoundPart& part) override;

 private:
  // The longest nap between looks at the stop flag.
  static constexpr double kLongestNap = 0.1;

  void show(const device::Machine& machine);
  void capture();
  // Handles the window's events until real time reaches `deadline` (or a wait ends).
  void sleep_until(double deadline);
  void pump();
  void nap_until(double wake);
  void handle(const SDL_Event& event);
  bool wait_ended() const { return waiting_ && wait_end_.has_value(); }

  void game_press(const device::KeyPress& press) override;
  void host_key(HostKey key) override;

  DesktopParts parts_;
  RealTimePacer pacer_;
  KeyRouter router_;
  device::Machine* machine_ = nullptr;  // the machine of the host call under way
  std::uint64_t shown_revision_ = UINT64_MAX;
  bool redraw_ = false;
  bool quit_ = false;
  bool waiting_ = false;
  device::Time wait_now_ = 0;
  std::optional<device::Time> wait_end_;
  int waits_ = 0;
  std::string capture_name_;  // the next capture, when there is one to take
  std::vector<std::uint32_t> capture_pixels_;
};

}  // namespace tumblex::host
