// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/run_outputs.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/common/run/forwarding_host.hpp"

namespace tumblex::host {
namespace {

// An output that tells what was done to it, and fails where it is told to.
class Told final : public RunOutput {
 public:
  // The step at which an output is to fail; none lets them all succeed. Naming files and dropping
  // have no entry, as both return nothing and so cannot report a failure.
  enum Step { none, opening, running, settling, finishing };
  Told(std::string name, std::vector<std::string>& log, Step fails = none)
      : name_(std::move(name)), log_(log), fails_(fails) {}

  void name_files(RunFiles&) const override { log_.push_back(name_ + " named"); }
  bool open(const RunBeginning&, std::string& error) override {
    return step("opened", opening, error);
  }
  // This is a state and not a call, and it holds from construction on. The running case therefore
  // also needs open() to succeed although the output would already answer that it failed.
  bool failed() const override { return fails_ == running; }
  std::string error() const override { return name_ + " failed running"; }
  bool settle(const RunEnding&, std::string& error) override {
    return step("settled", settling, error);
  }
  bool finish(std::string& error) override { return step("in place", finishing, error); }
  void discard() override { log_.push_back(name_ + " dropped"); }

 private:
  // A step that fails leaves the error and no log entry. In the expected logs it shows as a gap:
  // when b fails to settle, "a settled" is followed directly by the drops.
  bool step(const char* done, Step step, std::string& error) {
    if (fails_ != step) {
      log_.push_back(name_ + " " + done);
      return true;
    }
    error = name_ + " failed " + done;
    return false;
  }

  std::string name_;
  // One log is shared by the outputs of a case, so it holds the order between them and not just
  // the order within each.
  std::vector<std::string>& log_;
  Step fails_;
};

// Outputs are called in the order they were taken, and a step stops at the first that fails. After
// that discard() reaches all three: the one that failed, those the step never came to and those
// already in place. An output must therefore accept discard() without having been opened, and
// after its own finish().
TEST(RunOutputs, EachStepTakesEveryOutputInOrderAndTheFirstFailureDropsThemAll) {
  using S = std::vector<std::string>;
  struct Case {
    Told::Step fails;  // the second output's failure
    // What open() and finish() are to return. After a failed open() the outputs are out of the
    // run, so finish() returns true and calls none of them.
    bool opens, finishes;
    std::string error;
    S after_open, after_finish;
  } cases[] = {
      {Told::none, true, true, "", S{"a opened", "b opened", "c opened"},
       S{"a settled", "b settled", "c settled", "a in place", "b in place", "c in place"}},
      // Nothing opened is left; the run goes on with no outputs.
      {Told::opening, false, true, "b failed opened",
       S{"a opened", "a dropped", "b dropped", "c dropped"}, S{}},
      // A failure while the run went wins over anything after it: nothing is settled.
      {Told::running, true, false, "b failed running", S{"a opened", "b opened", "c opened"},
       S{"a dropped", "b dropped", "c dropped"}},
      // Nothing is put in place unless every output settles.
      {Told::settling, true, false, "b failed settled", S{"a opened", "b opened", "c opened"},
       S{"a settled", "a dropped", "b dropped", "c dropped"}},
      // What is in place already stays; the rest is dropped.
      {Told::finishing, true, false, "b failed in place", S{"a opened", "b opened", "c opened"},
       S{"a settled", "b settled", "c settled", "a in place", "a dropped", "b dropped",
         "c dropped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> log;
    // Only the middle output can fail, so each failing case has one output before the failure and
    // one after it.
    Told a("a", log), b("b", log, c.fails), d("c", log);
    RunOutputs outputs;
    outputs.take(a);
    outputs.take(b);
    outputs.take(d);
    RunFiles files;
    std::string error;
    ASSERT_TRUE(outputs.check(files, error)) << error;
    EXPECT_EQ(log, (S{"a named", "b named", "c named"}));
    log.clear();
    EXPECT_EQ(outputs.open({}, error), c.opens);
    EXPECT_EQ(log, c.after_open);
    log.clear();
    // Called even where open() failed, to show that nothing is dropped a second time.
    EXPECT_EQ(outputs.finish({}, error), c.finishes);
    EXPECT_EQ(log, c.after_finish);
    if (!c.opens || !c.finishes) {
      EXPECT_EQ(error, c.error);
    }
  }
}

// Watches the run in front of the host and the trace sink before it.
class Watching final : public RunOutput {
 public:
  Watching(char name, std::string& seen) : name_(name), seen_(seen) {}
  bool open(const RunBeginning&, std::string&) override { return true; }
  // Returns the wrapper and not the inner host, so only calls made through the returned reference
  // are seen. The wrapper needs both references when it is built, which is why host_ is an
  // optional filled here. It lives in this output, which must outlast its use.
  device::Host& host(device::Host& inner) override { return host_.emplace(inner, *this); }
  // Sink is built without arguments, so its two pointers are set here, before a line can be
  // written. A null next is allowed and makes this sink the end of the chain.
  device::TraceSink* trace(device::TraceSink* next) override {
    sink_.next = next;
    sink_.output = this;
    return &sink_;
  }
  bool failed() const override { return false; }
  std::string error() const override { return {}; }
  bool settle(const RunEnding&, std::string&) override { return true; }
  bool finish(std::string&) override { return true; }
  void discard() override {}

 private:
  struct Host final : ForwardingHost {
    Host(device::Host& inner, Watching& output) : ForwardingHost(inner), output(output) {}
    void frame_ends(device::Machine& machine, int frame) override {
      // The name is added before the call goes on, so seen_ reads in the order in which the
      // wrappers are entered.
      output.seen_ += output.name_;
      ForwardingHost::frame_ends(machine, frame);
    }
    Watching& output;
  };
  struct Sink final : device::TraceSink {
    void write_line(std::string_view line) override {
      output->seen_ += output->name_;
      if (next != nullptr) next->write_line(line);
    }
    device::TraceSink* next = nullptr;
    Watching* output = nullptr;
  };

  char name_;
  std::string& seen_;
  std::optional<Host> host_;
  Sink sink_;
};

// Each output wraps what the earlier ones made. Taking a and then b gives the chain b, a, inner,
// and one call leaves "ba" in seen before the inner host or the last sink gets it.
TEST(RunOutputs, TheLastTakenWatchesFirstAndPassesEverythingOn) {
  struct Inner final : device::Host {
    void time_moves(device::Machine&, device::Time, device::Time) override {}
    device::Time wait_for_press(device::Machine&, device::Time now) override { return now; }
    void frame_ends(device::Machine&, int) override { seen += "host"; }
    std::string seen;
  } inner;
  struct End final : device::TraceSink {
    void write_line(std::string_view) override { seen += "end"; }
    std::string seen;
  } end;
  std::string seen;
  Watching a('a', seen), b('b', seen);
  RunOutputs outputs;
  outputs.take(a);
  outputs.take(b);
  device::Host& host = outputs.host(inner);
  device::Machine machine(host, 0);
  host.frame_ends(machine, 1);
  EXPECT_EQ(seen, "ba");
  EXPECT_EQ(inner.seen, "host");
  seen.clear();
  outputs.trace(&end)->write_line("{}");
  EXPECT_EQ(seen, "ba");
  EXPECT_EQ(end.seen, "end");
  // With no outputs there is nothing to wrap: the very same host comes back, and trace() with no
  // sink given stays null.
  RunOutputs none;
  EXPECT_EQ(&none.host(inner), &inner);
  EXPECT_EQ(none.trace(), nullptr);
}

}  // namespace
}  // namespace tumblex::host
