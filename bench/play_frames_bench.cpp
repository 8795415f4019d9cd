// SPDX-License-Identifier: GPL-2.0-or-later
// Frames of play per second on the headless machine: real frames with all their
// drawing and rules, keys that keep play going, with and without the trace.
//
//   build/bench/tumblex_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "game/program_flow.hpp"

namespace {

using tumblex::device::KeyPress;
using tumblex::device::Machine;
using tumblex::device::Time;
using K = KeyPress::Kind;

// Presses Space every few frames and ends every wait at once; ends the batch
// after a set number of frames by halting the program.
class BenchHost : public tumblex::device::Host {
 public:
  explicit BenchHost(long budget) : budget_(budget) {}
  void time_moves(Machine& m, Time from, Time to) override {
    if (tumblex::device::tick_of(to) != tumblex::device::tick_of(from) && ++ticks_ % 7 == 0)
      m.press({K::character, ' '});
  }
  Time wait_for_press(Machine& m, Time now) override {
    m.press({K::modifier, 1});
    return now;
  }
  void frame_ends(Machine&, int) override {
    if (++frames_ == budget_) throw tumblex::device::Halt{0, nullptr};
  }
  long frames() const { return frames_; }

 private:
  long budget_;
  long frames_ = 0;
  long ticks_ = 0;
};

// Trace lines copied into a preallocated buffer, reused when full.
class MemorySink : public tumblex::device::TraceSink {
 public:
  MemorySink() : buffer_(64 << 20) {}
  void write_line(std::string_view line) override {
    if (used_ + line.size() + 1 > buffer_.size()) used_ = 0;
    std::memcpy(buffer_.data() + used_, line.data(), line.size());
    used_ += line.size();
    buffer_[used_++] = '\n';
  }
  std::size_t bytes() const { return used_; }

 private:
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

constexpr long kFramesPerBatch = 20000;

// Runs the program again and again (a game ends, the next begins) until the
// batch's frames have been played.
long play_batch(MemorySink* sink, std::uint64_t& start) {
  BenchHost host(kFramesPerBatch);
  while (host.frames() < kFramesPerBatch) {
    Machine machine(host, start);
    start = (start + 7919) % tumblex::device::kTicksPerDay;
    if (sink != nullptr) machine.trace().attach(sink);
    try {
      tumblex::game::run_program(machine);
    } catch (const tumblex::device::Halt&) {
    }
  }
  return host.frames();
}

void BM_PlayFrames(benchmark::State& state) {
  std::uint64_t start = 12345;
  long frames = 0;
  for (auto _ : state) frames += play_batch(nullptr, start);
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_PlayFrames)->Unit(benchmark::kMillisecond);

void BM_PlayFramesTraced(benchmark::State& state) {
  std::uint64_t start = 12345;
  long frames = 0;
  MemorySink sink;
  for (auto _ : state) frames += play_batch(&sink, start);
  benchmark::DoNotOptimize(sink.bytes());
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_PlayFramesTraced)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
