// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/host.hpp"
#include "device/machine.hpp"
#include "device/trace.hpp"
#include "device/virtual_time.hpp"
#include "host/common/files/run_files.hpp"

namespace tumblex::host {

// What a run's outputs are opened with.
struct RunBeginning {
  std::uint64_t start_tick = 0;  // the tick of the day the run starts in
  // Where the run will end (the later of its time and its sound's end), for an
  // output that must know before the run (a WAV file's header); a key script's run
  // finds it by running once first. Empty for a session played live.
  std::function<device::Time()> end;
};

// What a run's outputs are completed from once it has ended.
struct RunEnding {
  device::Time start = 0;      // the start of the run's first tick
  device::Time end = 0;        // the later of its time and its sound's end
  std::uint64_t end_tick = 0;  // the tick it ended in, counted from its start
};
// The ending of a run on `machine`.
RunEnding ending_of(const device::Machine& machine);

// One output of a run (a trace, a recording, a sound, pictures, a video), as
// RunOutputs drives it: checked, opened, watching the run, then settled and put in
// place with the run's other outputs, or dropped with them. Its writer keeps its
// first failure.
class RunOutput {
 public:
  virtual ~RunOutput() = default;

  // Names the files it will write, for the check of the run's files against each
  // other (RunFiles).
  virtual void name_files(RunFiles& /*files*/) const {}
  // Its own checks before any output is opened; false with a one-line error.
  virtual bool check(std::string& /*error*/) const { return true; }
  // Creates it (status 2 when it cannot be: nothing has run); false with a
  // one-line error.
  virtual bool open(const RunBeginning& beginning, std::string& error) = 0;

  // The host the machine talks to: this output's in front of `inner` when it
  // watches the pictures or the sound, else `inner`.
  virtual device::Host& host(device::Host& inner) { return inner; }
  // Where the run's trace lines go: this output's sink, passing them on to `next`,
  // when it watches the trace, else `next`.
  virtual device::TraceSink* trace(device::TraceSink* next) { return next; }

  // Whether a write failed while the run went (it then stopped the run: a Halt
  // with status 1); error() says which file and why.
  virtual bool failed() const = 0;
  virtual std::string error() const = 0;
  // After the run: written to its end from the run's ending, flushed and closed,
  // still out of place. False with a one-line error.
  virtual bool settle(const RunEnding& ending, std::string& error) = 0;
  // Puts it in place; false with a one-line error.
  virtual bool finish(std::string& error) = 0;
  // Removes what it wrote; what was there before stays.
  virtual void discard() = 0;
};

// The one lifecycle of every run's outputs, in the order they were taken: all are
// checked before any is opened; after the run the first that failed fails it, else
// each is settled; only when every one has settled are they put in place. A
// failure drops them all.
class RunOutputs {
 public:
  // Each output outlives this.
  void take(RunOutput& output) { outputs_.push_back(&output); }

  // Checks the outputs' files with the run's inputs (already in `files`), then
  // each output's own checks; false with the first problem.
  bool check(RunFiles& files, std::string& error) const;
  // Opens each; on the first that cannot be, those opened are dropped and the run
  // goes on with none. False with its error.
  bool open(const RunBeginning& beginning, std::string& error);
  // The exit status of a failed open: 2 for a refusal, 1 when a write failed
  // there (a file's header onto a full disk): the run failed as if it had begun.
  int open_failure_status() const { return open_write_failed_ ? 1 : 2; }
  // The host the machine talks to, the outputs that watch in front of `inner`.
  device::Host& host(device::Host& inner);
  // The run's trace sink: the outputs' that watch it, then `next` (nullptr: none).
  // Called once a run.
  device::TraceSink* trace(device::TraceSink* next = nullptr);
  // After the run: the first failure (while it ran, then settling, then putting in
  // place) wins, and drops every output not yet in place. False with its error.
  bool finish(const RunEnding& ending, std::string& error);
  // Drops every output.
  void discard();

 private:
  std::vector<RunOutput*> outputs_;
  bool open_write_failed_ = false;
};

}  // namespace tumblex::host
