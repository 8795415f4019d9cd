// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "device/host.hpp"
#include "host/common/realtime/real_time_pacer.hpp"
#include "host/sound/speaker_synth.hpp"
#include "host/web/audio_clock.hpp"

namespace tumblex::host {

// The speaker through Web Audio: the page's audio node pulls blocks rendered by
// the SpeakerSynth at 48 kHz, and stops pulling in silence. The synth's timeline follows the
// session's virtual time a little behind real time, so that a sound the game starts now has been
// handed over before its block is rendered.
class AudioOut {
 public:
  static constexpr int kBlock = 512;        // samples per pull: about 11 ms
  static constexpr int kMaxBlock = 8192;    // the most one pull may ask for
  static constexpr double kMargin = 0.006;  // seconds: a late wake-up of the game
  static constexpr double kVolume = 0.5;

  // Creates and resumes the page's audio; call inside a user gesture.
  static void start_in_gesture();

  void session_begins(const RealTimePacer& pacer);
  void session_ends();
  void add(const device::SoundPart& part);
  // While paused the speaker is silent and its timeline stands where it was.
  void set_paused(bool paused);
  // Asked after each pull: whether the device's feed may stop pulling, nothing
  // sounding until the next part is added (which starts it again).
  bool feed_may_idle();
  // The next `count` samples (-1 .. 1) for a block pulled at real time `now`.
  const float* render(int count, double now);

 private:
  void resync(double target);
  void set_position(double at);
  // `sound_from`: the start of the part that wakes it, if one does.
  void wake_feed(std::optional<device::Time> sound_from);

  std::optional<SpeakerSynth> synth_;
  const RealTimePacer* pacer_ = nullptr;
  double last_render_ = -1.0e9;
  bool synced_ = false;
  bool paused_ = false;
  bool feed_idle_ = false;                    // the feed was told to stop pulling
  double quiet_from_ = 0;                     // virtual time from which nothing added sounds
  std::optional<device::Time> restart_from_;  // the sound that woke the feed
  double allowed_behind_ = 0;  // the lag a restarted feed took on, kept until it rests
  AudioClock clock_;
  std::array<std::int16_t, kMaxBlock> samples_{};
  std::array<float, kMaxBlock> out_{};
};

}  // namespace tumblex::host
