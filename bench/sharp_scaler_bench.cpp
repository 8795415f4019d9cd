// SPDX-License-Identifier: GPL-2.0-or-later
// The window's own scaler on real frames of play: each frame drawn as the window
// draws it (only what changed since the frame before), and each drawn whole;
// and as the window meets it, its caches cold after a tick's sleep.
//
//   build/bench/tumblex_scaler_bench
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "device/palette.hpp"
#include "game/program_flow.hpp"
#include "host/common/pictures/sharp_scaler.hpp"

namespace {

using tumblex::device::Machine;
using tumblex::device::Pixels;
using tumblex::device::Time;
using tumblex::host::SharpScaler;

// Keeps the screen at the end of each of the first frames of play, Space every
// seventh tick.
class FrameHost : public tumblex::device::Host {
 public:
  explicit FrameHost(std::size_t count) : count_(count) { frames_.reserve(count); }
  void time_moves(Machine& m, Time from, Time to) override {
    if (tumblex::device::tick_of(to) != tumblex::device::tick_of(from) && ++ticks_ % 7 == 0)
      m.press({tumblex::device::KeyPress::Kind::character, ' '});
  }
  Time wait_for_press(Machine& m, Time now) override {
    m.press({tumblex::device::KeyPress::Kind::modifier, 1});
    return now;
  }
  void frame_ends(Machine& m, int) override {
    frames_.push_back(m.display().pixels());
    if (frames_.size() == count_) throw tumblex::device::Halt{0, nullptr};
  }
  std::vector<Pixels>& frames() { return frames_; }

 private:
  std::size_t count_;
  std::vector<Pixels> frames_;
  long ticks_ = 0;
};

const std::vector<Pixels>& play_frames() {
  static const std::vector<Pixels> frames = [] {
    FrameHost host(500);
    Machine machine(host, 43000);
    try {
      tumblex::game::run_program(machine);
    } catch (const tumblex::device::Halt&) {
    }
    return std::move(host.frames());
  }();
  return frames;
}

std::array<std::uint32_t, 256> colours() {
  std::array<std::uint32_t, 256> c{};
  const auto& palette = tumblex::device::default_palette();
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = (std::uint32_t{palette[i].r} << 16) | (std::uint32_t{palette[i].g} << 8) | palette[i].b;
  return c;
}

// Between two frames the window sleeps a tick, and other programs run: its
// caches are cold. Writing this much elsewhere makes them so.
void chill_caches() {
  static std::vector<std::uint64_t> elsewhere(std::size_t{4} << 20);  // 32 MB
  for (std::size_t i = 0; i < elsewhere.size(); i += 8) elsewhere[i] += i;
  benchmark::ClobberMemory();
}

// Arguments: the picture's size and its whole steps.
void scale(benchmark::State& state, bool whole, bool cold = false) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SharpScaler scaler;
  scaler.plan(w, h, static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  const auto& frames = play_frames();
  const auto palette = colours();
  std::size_t i = 0, rows = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      chill_caches();
      state.ResumeTiming();
    }
    for (const auto& band : scaler.draw(frames[i].data(), palette.data(), out.data(), w, whole))
      rows += static_cast<std::size_t>(band.end - band.first);
    i = (i + 1) % frames.size();
  }
  benchmark::DoNotOptimize(out.data());
  state.counters["rows"] =
      benchmark::Counter(static_cast<double>(rows) / static_cast<double>(state.iterations()));
}

void BM_ScaleChangedRows(benchmark::State& state) {
  scale(state, false);
}
void BM_ScaleWhole(benchmark::State& state) {
  scale(state, true);
}
void BM_ScaleChangedRowsCold(benchmark::State& state) {
  scale(state, false, true);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Args({960, 720, 960, 600})         // the default window
      ->Args({1440, 1080, 1280, 1000})  // fullscreen on 1920 x 1080
      ->Args({960, 600, 960, 600})      // --integer-scale in the default window
      ->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ScaleChangedRows)->Apply(sizes);
BENCHMARK(BM_ScaleWhole)->Apply(sizes);
BENCHMARK(BM_ScaleChangedRowsCold)->Args({960, 720, 960, 600})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
