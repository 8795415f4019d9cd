// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <string>

#include "host/common/files/output_file.hpp"
#include "host/common/files/run_outputs.hpp"
#include "host/common/recordings/run_claims.hpp"

namespace tumblex::app {

// The key script stamped with its run's claims (--stamp FILE), an output of the
// run: the script's text as it was read (less any old claims) with the claims,
// made from the run's trace, at its end; whole or not at all, so a failed run
// leaves FILE as it was, the script itself included.
class StampFile final : public host::RunOutput {
 public:
  // `script_text`: the script as it is read, before the run's outputs are opened.
  StampFile(std::string path, const std::string& script_text, std::string version)
      : path_(std::move(path)), script_text_(script_text), version_(std::move(version)) {}

  // Stamping a script in place is safe: it is read whole first and then replaced whole.
  void name_files(host::RunFiles& files) const override {
    files.output(path_, "the stamped script", true);
  }
  bool open(const host::RunBeginning&, std::string& error) override {
    return file_.open(path_, error);
  }
  device::TraceSink* trace(device::TraceSink* next) override {
    claims_.emplace(next);
    return &*claims_;
  }
  bool failed() const override { return file_.failed(); }
  std::string error() const override { return file_.error(); }
  bool settle(const host::RunEnding& ending, std::string& error) override;
  bool finish(std::string& error) override { return file_.finish(error); }
  void discard() override { file_.discard(); }

 private:
  std::string path_;
  const std::string& script_text_;
  std::string version_;
  host::OutputFile file_{"the stamped script"};
  std::optional<host::ClaimsRecorder> claims_;
};

}  // namespace tumblex::app
