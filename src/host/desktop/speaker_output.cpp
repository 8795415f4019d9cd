// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/speaker_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host/desktop/real_clock.hpp"

namespace tumblex::host {
namespace {

// ALSA reports a missing device on standard error by itself, in several lines;
// the caller's one warning says it better. Quiet it while the device opens.
class QuietStderr {
 public:
  explicit QuietStderr(bool on) {
    if (!on) return;
    // Text already buffered goes out to the real standard error before the descriptor is switched.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    // Without a saved copy the destructor does nothing; without /dev/null it merely puts the same
    // descriptor back and closes the copy.
    if (saved_ < 0 || null < 0) {
      if (null >= 0) ::close(null);
      return;
    }
    dup2(null, STDERR_FILENO);
    ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    // Flushes while the descriptor still points at /dev/null, so buffered complaints do not appear
    // after the switch back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool SpeakerOutput::open(double volume, std::string& error) {
  // Set before the device exists, while no audio thread can be using the synthesiser.
  synth_.set_volume(volume);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  SDL_AudioSpec want{};
  want.freq = SpeakerSynth::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBlock;
  want.callback = &SpeakerOutput::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  {
    // The block ends the silence right after opening, before any error is passed on.
    QuietStderr quiet(driver != nullptr && std::strcmp(driver, "alsa") == 0);
    // With no changes allowed (the last 0), SDL converts for the device, and the callback gets the
    // rate, format and single channel asked for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (device_ == 0) {
    error = std::string("no audio device (") + (driver ? driver : "none") + "): " + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused; the callback starts running here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerOutput::add(const device::SoundPart& part) {
  if (device_ == 0) return;
  queue_.push(part);
  sound_end_ = std::max(sound_end_, part.start + part.length);
}

void SpeakerOutput::close() {
  if (device_ == 0) return;
  const double asked = real_seconds();
  // Sound handed over beyond the present is not waited for, hence the smaller of the two in
  // `want`.
  const double present =
      timeline_offset_.load(std::memory_order_acquire) + asked * device::kPeriodsPerSecond;
  // The last block rendered still has to leave the device: one block more.
  const double want = std::min(static_cast<double>(sound_end_), present) +
                      2.0 * kBlock * device::kPeriodsPerSecond / SpeakerSynth::kSampleRate;
  // A held speaker has nothing more to sound.
  while (!held_.load(std::memory_order_acquire) &&
         rendered_.load(std::memory_order_acquire) < want && real_seconds() - asked < kDrain)
    SDL_Delay(2);
  SDL_PauseAudioDevice(device_, 1);
  // SDL waits for a running callback to finish here, so none touches this object afterwards. The
  // cleared id then makes a second close, such as the destructor's, do nothing.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL SpeakerOutput::fill(void* self, Uint8* stream, int bytes) {
  // SDL counts bytes: 2048 of them are 1024 samples of 16 bits.
  static_cast<SpeakerOutput*>(self)->render(reinterpret_cast<std::int16_t*>(stream),
                                            static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

void SpeakerOutput::render(std::int16_t* out, std::size_t count) {
  device::SoundPart part;
  // Emptied before the held check, so parts do not pile up in the queue during a pause.
  while (queue_.pop(part)) {
    synth_.add(part);
    sync_.part(part);
  }
  if (held_.load(std::memory_order_acquire)) {
    // Neither the synthesiser nor `rendered_` moves here, so the sound resumes where it stood.
    std::fill(out, out + count, std::int16_t{0});
    return;
  }
  const double timeline =
      timeline_offset_.load(std::memory_order_acquire) + real_seconds() * device::kPeriodsPerSecond;
  const double block =
      static_cast<double>(count) * device::kPeriodsPerSecond / SpeakerSynth::kSampleRate;
  // The position has to be set right before rendering, as the block is made from wherever the
  // synthesiser then stands.
  const SpeakerSync::Step step =
      sync_.check(synth_.position(), SpeakerSync::target(timeline), block);
  if (step.start) synth_.start_at(*step.start);
  if (step.shift != 0) synth_.shift(step.shift);
  synth_.render(out, count);
  // Tells close, waiting on the game thread, how far the sound has come.
  rendered_.store(synth_.position(), std::memory_order_release);
}

}  // namespace tumblex::host
