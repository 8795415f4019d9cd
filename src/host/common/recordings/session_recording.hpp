// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <string>

#include "host/common/files/run_outputs.hpp"
#include "host/common/recordings/key_recorder.hpp"
#include "host/common/recordings/run_claims.hpp"

namespace tumblex::host {

// The recording of a session played live (--record, the page's), as an output of
// its run: every press as it is made (the KeyRecorder the player's keys go to),
// then the tick the session ended in and the claims of its run, made from its
// trace, so that it replays to the very trace the session wrote.
class SessionRecording final : public RunOutput {
 public:
  // `version`: the program's, as the claims give it.
  SessionRecording(std::string path, std::string version)
      : path_(std::move(path)), version_(std::move(version)) {}

  // Where the player's presses go once open.
  KeyRecorder& recorder() { return recorder_; }
  bool on() const { return recorder_.on(); }

  void name_files(RunFiles& files) const override { files.output(path_, "the recording"); }
  bool open(const RunBeginning& beginning, std::string& error) override {
    return recorder_.open(path_, beginning.start_tick, error);
  }
  device::TraceSink* trace(device::TraceSink* next) override {
    claims_.emplace(next);
    return &*claims_;
  }
  bool failed() const override { return recorder_.failed(); }
  std::string error() const override { return recorder_.error(); }
  // Ends it with `end TICK` and the claims.
  bool settle(const RunEnding& ending, std::string& error) override;
  bool finish(std::string& error) override { return recorder_.close(error); }
  void discard() override { recorder_.discard(); }

 private:
  std::string path_;
  std::string version_;
  KeyRecorder recorder_;
  std::optional<ClaimsRecorder> claims_;
};

}  // namespace tumblex::host
