// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/run_outputs.hpp"

#include <algorithm>

namespace tumblex::host {

// A sound that outlasts the run moves the end: with now() at 100 and sound_end() at 130, `end` is
// 130.
RunEnding ending_of(const device::Machine& machine) {
  return {device::start_of_tick(machine.start_tick()), std::max(machine.now(), machine.sound_end()),
          static_cast<std::uint64_t>(machine.tick())};
}

// Every output names its files before the comparison, so outputs are checked against each other
// too; all_of then stops at the first refusal, whose error is kept.
bool RunOutputs::check(RunFiles& files, std::string& error) const {
  for (const RunOutput* output : outputs_) output->name_files(files);
  if (!files.check(error)) return false;
  return std::all_of(outputs_.begin(), outputs_.end(),
                     [&error](const RunOutput* output) { return output->check(error); });
}

bool RunOutputs::open(const RunBeginning& beginning, std::string& error) {
  for (RunOutput* output : outputs_) {
    if (output->open(beginning, error)) continue;
    // Asked before discard(), which drops the output and empties outputs_.
    open_write_failed_ = output->failed();
    discard();
    return false;
  }
  return true;
}

device::Host& RunOutputs::host(device::Host& inner) {
  device::Host* host = &inner;
  // Each output may wrap the host so far: with A taken before B and both watching, calls reach B
  // first, then A, then `inner`.
  for (RunOutput* output : outputs_) host = &output->host(*host);
  return *host;
}

device::TraceSink* RunOutputs::trace(device::TraceSink* next) {
  for (RunOutput* output : outputs_) next = output->trace(next);
  return next;
}

bool RunOutputs::finish(const RunEnding& ending, std::string& error) {
  auto fails = [this] {
    discard();
    return false;
  };
  for (const RunOutput* output : outputs_) {
    if (!output->failed()) continue;
    error = output->error();
    return fails();
  }
  for (RunOutput* output : outputs_)
    if (!output->settle(ending, error)) return fails();
  // An output already in place when a later one cannot be put there stays.
  for (RunOutput* output : outputs_)
    if (!output->finish(error)) return fails();
  // Emptied so that a later discard() does not reach files already in place.
  outputs_.clear();
  return true;
}

void RunOutputs::discard() {
  for (RunOutput* output : outputs_) output->discard();
  outputs_.clear();
}

}  // namespace tumblex::host
