// SPDX-License-Identifier: GPL-2.0-or-later
// Every picture of long runs of varied play stays what it was: the whole screen
// is hashed at every frame end and at every wait for a key, and the chain of
// those hashes is compared with the one recorded in tests/screen_hashes/.
//
// After a deliberate change of the pictures, tools/regenerate.sh rewrites the
// record (with every other golden file) by
//   TUMBLEX_WRITE_SCREEN_HASHES=1 build/tests/game_tests --gtest_filter='ScreenHashes*'
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "game/program_flow.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/headless/headless_host.hpp"

namespace tumblex::game {
namespace {

constexpr int kCheckpointEvery = 256;

// Four independent lanes over the screen's 8-byte words, then mixed into one.
std::uint64_t screen_hash(const device::Pixels& pixels) {
  std::uint64_t lane[4] = {1, 2, 3, 4};
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15;
  for (std::size_t i = 0; i < pixels.size(); i += 32) {
    for (int k = 0; k < 4; ++k) {
      std::uint64_t w;
      std::memcpy(&w, pixels.data() + i + 8 * k, 8);
      lane[k] = (lane[k] ^ w) * kMul;
      lane[k] ^= lane[k] >> 29;
    }
  }
  std::uint64_t h = 0;
  for (auto l : lane) h = (h ^ l) * kMul, h ^= h >> 32;
  return h;
}

// A headless run that folds the screen into a chain of hashes at every picture.
class HashingHost : public host::HeadlessHost {
 public:
  explicit HashingHost(const host::KeyScript& script) : HeadlessHost(script) {}
  void frame_ends(device::Machine& m, int frame) override {
    HeadlessHost::frame_ends(m, frame);
    add(m);
  }
  void wait_begins(device::Machine& m, std::string_view what) override {
    HeadlessHost::wait_begins(m, what);
    add(m);
  }
  // Chain value after every kCheckpointEvery pictures, then after the last.
  std::vector<std::string> checkpoints() const {
    auto out = points_;
    out.push_back(point());
    return out;
  }

 private:
  void add(const device::Machine& m) {
    chain_ = (chain_ ^ screen_hash(m.display().pixels())) * 0x100000001B3;
    if (++pictures_ % kCheckpointEvery == 0) points_.push_back(point());
  }
  std::string point() const {
    char text[40];
    std::snprintf(text, sizeof text, "%ld %016" PRIx64, pictures_, chain_);
    return text;
  }

  std::uint64_t chain_ = 0xCBF29CE484222325;
  long pictures_ = 0;
  std::vector<std::string> points_;
};

std::vector<std::string> hash_run(const std::string& path) {
  std::string message;
  const auto script = host::load_key_script(path, message);
  EXPECT_TRUE(script.has_value()) << message;
  if (!script) return {};
  HashingHost host(*script);
  device::Machine machine(host, script->start);
  try {
    run_program(machine);
  } catch (const device::Halt&) {
  }
  return host.checkpoints();
}

struct Run {
  const char* name;
  const char* dir;
};
constexpr Run kRuns[] = {
    {"win", "golden"},          {"lose", "golden"},           {"quit", "golden"},
    {"midnight", "golden"},     {"pauses", "golden"},         {"c1", "screen_hashes"},
    {"c2", "screen_hashes"},    {"c3", "screen_hashes"},      {"c4", "screen_hashes"},
    {"c5", "screen_hashes"},    {"c6", "screen_hashes"},      {"c7", "screen_hashes"},
    {"c8", "screen_hashes"},    {"win2", "screen_hashes"},    {"win3", "screen_hashes"},
    {"lose2", "screen_hashes"}, {"random1", "screen_hashes"},
};

const std::string kData = TUMBLEX_TEST_DATA;
const std::string kRecord = kData + "/screen_hashes/hashes.txt";

TEST(ScreenHashes, EveryPictureOfLongRunsIsUnchanged) {
  std::ostringstream got;
  for (const auto& run : kRuns)
    for (const auto& point : hash_run(kData + "/" + run.dir + "/" + run.name + ".keys"))
      got << run.name << ' ' << point << '\n';
  if (std::getenv("TUMBLEX_WRITE_SCREEN_HASHES") != nullptr) {
    std::ofstream(kRecord) << got.str();
    GTEST_SKIP() << "wrote " << kRecord;
  }
  std::ifstream file(kRecord);
  ASSERT_TRUE(file) << "no record " << kRecord;
  std::istringstream want_lines((std::ostringstream() << file.rdbuf()).str());
  std::istringstream got_lines(got.str());
  std::string want, have;
  int line = 0;
  while (true) {
    const bool more_want = static_cast<bool>(std::getline(want_lines, want));
    const bool more_have = static_cast<bool>(std::getline(got_lines, have));
    ++line;
    if (!more_want && !more_have) break;
    // The first difference names the run and the 256 pictures it lies in.
    ASSERT_EQ(more_want ? want : "(end)", more_have ? have : "(end)") << "line " << line;
  }
}

}  // namespace
}  // namespace tumblex::game
