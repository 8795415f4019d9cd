// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <string>

#include "host/common/files/run_outputs.hpp"
#include "host/common/run/forwarding_host.hpp"
#include "host/sound/sound_recording.hpp"
#include "host/sound/wav_file.hpp"

namespace tumblex::host {

// The run's sound as a WAV file (--wav), an output of its run: the sound parts
// kept as the machine plays them, rendered when the run has ended. The file's
// length is known before the run (RunBeginning::end), so its header is right
// even on a pipe.
class WavOutput final : public RunOutput {
 public:
  explicit WavOutput(std::string path) : path_(std::move(path)) {}

  void name_files(RunFiles& files) const override { files.output(path_, "the sound"); }
  // Refuses a sound longer than a WAV file can hold.
  bool open(const RunBeginning& beginning, std::string& error) override;
  device::Host& host(device::Host& inner) override { return tap_.emplace(inner, sound_); }
  bool failed() const override { return wav_.failed(); }
  std::string error() const override { return wav_.error(); }
  // Renders the sound of the run into the file.
  bool settle(const RunEnding& ending, std::string& error) override;
  bool finish(std::string& error) override { return wav_.close(error); }
  void discard() override { wav_.discard(); }

 private:
  // Keeps every sound on its way to the host.
  class Tap final : public ForwardingHost {
   public:
    Tap(device::Host& inner, SoundRecording& sound) : ForwardingHost(inner), sound_(sound) {}
    void sound(const device::SoundPart& part) override {
      sound_.add(part);
      ForwardingHost::sound(part);
    }

   private:
    SoundRecording& sound_;
  };

  std::string path_;
  WavFile wav_;
  SoundRecording sound_;
  std::optional<Tap> tap_;
};

}  // namespace tumblex::host
