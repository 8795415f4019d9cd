// SPDX-License-Identifier: GPL-2.0-or-later
// Play allocates nothing: counts every allocation of the process between the
// first and the last frame of a long headless run.
#include <gtest/gtest.h>

#include <string>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "game/program_flow.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "support/counting_new.hpp"

namespace tumblex {
namespace {

// Counts trace lines without keeping them: the trace path runs too.
class CountingSink : public device::TraceSink {
 public:
  void write_line(std::string_view) override { ++lines; }
  long lines = 0;
};

// Notes the allocation count at the first and the latest frame of play.
class CountingHost : public host::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void frame_ends(device::Machine& m, int frame) override {
    HeadlessHost::frame_ends(m, frame);
    if (frame == 1) at_first = testing::allocation_count();
    at_last = testing::allocation_count();
    frames = frame;
  }
  long at_first = 0, at_last = 0;
  int frames = 0;
};

TEST(Play, AllocatesNothingAcrossThousandsOfFrames) {
  // Space every 9 ticks: shots, turns, hits, wall pauses (each ended by the next
  // press), landings with their sweeps, until each game is lost or won.
  std::string text = "0 space\n1 enter\n";
  for (int t = 10; t < 12000; t += 9) text += std::to_string(t) + " space\n";
  text += "12001 esc\n";
  int total_frames = 0;
  for (const std::uint64_t start : {40000, 123456, 700000, 1000000, 1572900}) {
    host::ScriptError error;
    auto script = host::parse_key_script(text, error);
    ASSERT_TRUE(script);
    script->start = start;
    CountingHost host(*script);
    device::Machine machine(host, script->start);
    CountingSink sink;
    machine.trace().attach(&sink);
    try {
      game::run_program(machine);
    } catch (const device::Halt&) {
    }
    EXPECT_GT(host.frames, 300) << start;
    EXPECT_GT(sink.lines, host.frames) << start;
    EXPECT_EQ(host.at_last - host.at_first, 0)
        << "allocations during " << host.frames << " frames from start " << start;
    total_frames += host.frames;
  }
  EXPECT_GT(total_frames, 3000);
}

}  // namespace
}  // namespace tumblex
