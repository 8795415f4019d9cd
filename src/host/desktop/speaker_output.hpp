// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <atomic>
#include <string>

#include "device/host.hpp"
#include "host/desktop/sound_part_queue.hpp"
#include "host/desktop/speaker_sync.hpp"
#include "host/sound/speaker_synth.hpp"

namespace tumblex::host {

// The PC speaker through an SDL audio device: the game thread hands over sound
// parts and where the virtual timeline stands in real time; the audio thread
// renders the synthesiser a fixed latency behind that timeline.
class SpeakerOutput {
 public:
  static constexpr int kBlock = 1024;    // samples per callback: 21 ms
  static constexpr double kDrain = 0.5;  // s

  SpeakerOutput() = default;
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;
  ~SpeakerOutput() { close(); }

  // Opens the default device (volume 0..1). False with a one-line reason when
  // there is none; the game then plays on silently.
  bool open(double volume, std::string& error);
  bool on() const { return device_ != 0; }
  // Game thread: a part of the timeline.
  void add(const device::SoundPart& part);
  // Game thread: the timeline stands at offset + real seconds x 1193182.
  void follow(double timeline_offset) {
    timeline_offset_.store(timeline_offset, std::memory_order_release);
  }
  // Game thread: while held (the host's pause) the speaker is silent from its
  // next block on and stands where it is; let go, it goes on from there, the
  // timeline having been moved on by the pause (follow) first.
  void hold(bool held) { held_.store(held, std::memory_order_release); }
  // Lets the speaker sound what the game has played up to its present (it runs a
  // latency, and any drift of the device, behind), for at most kDrain; then
  // silences it and lets the device go.
  void close();

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int bytes);
  void render(std::int16_t* out, std::size_t count);

  SDL_AudioDeviceID device_ = 0;
  SpeakerSynth synth_;
  SoundPartQueue queue_;
  SpeakerSync sync_;
  std::atomic<double> timeline_offset_{0.0};
  std::atomic<bool> held_{false};
  std::atomic<double> rendered_{0.0};  // the speaker's position after its last block
  device::Time sound_end_ = 0;         // game thread: the end of the last part handed over
};

}  // namespace tumblex::host
