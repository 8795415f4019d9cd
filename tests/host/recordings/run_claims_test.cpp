#include "host/common/recordings/run_claims.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tumblex::host::Claims;
using tumblex::host::ClaimsRecorder;
using tumblex::host::ReadClaims;

// A small run's trace, written through a trace as the game writes it: frames of
// play with these keys (one tick apart unless a step is given), then the end of play.
struct Frame {
  std::string_view key = "";
  int step = 1;
};

Claims claims_of(const std::vector<Frame>& frames, const char* end = "win") {
  ClaimsRecorder recorder;
  tumblex::device::Trace t;
  t.attach(&recorder);
  t.begin("screen").field("name", "title").field("tick", 0).end();
  t.begin("start").field("tick", 3).field("rock_a_x", 57.0f).begin_pairs("slow_stars");
  t.pair(1, 2).pair(3, 4).end_pairs().end();
  long long tick = 3;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    tick += frames[i].step;
    t.begin("frame")
        .field("n", static_cast<int>(i + 1))
        .field("tick", tick)
        .field("key", frames[i].key)
        .field("score", 10.0f * static_cast<float>(i))
        .field("ship_x", 1.5f);
    if (i + 1 == frames.size() && end != nullptr) t.field("end", end);
    t.end();
  }
  t.begin("exit").field("status", 0).field("tick", 99).end();
  return recorder.finish("1.2.3");
}

TEST(RunClaims, WrittenAndReadBack) {
  std::vector<Frame> frames(300);
  frames[4].key = " ";
  frames[40].key = "\x1b";
  frames[41].key = std::string_view("\0H", 2);
  frames[200].step = 40;  // a pause
  frames[250] = {" ", 1000};
  const Claims claims = claims_of(frames);
  EXPECT_EQ(claims.end, "win");
  EXPECT_EQ(claims.score, 2990);
  EXPECT_EQ(claims.frames, 300);
  EXPECT_EQ(claims.start, 3);
  EXPECT_EQ(claims.version, "1.2.3");
  const std::string text = "start 5\n10 space\n" + tumblex::host::format_claims(claims);
  for (std::size_t from = 0, eol; from < text.size(); from = eol + 1) {
    eol = text.find('\n', from);
    EXPECT_LE(eol - from, 80u) << "comment lines stay short";
  }
  const ReadClaims read = tumblex::host::read_claims(text);
  ASSERT_EQ(read.state, ReadClaims::State::whole) << read.problem;
  EXPECT_EQ(read.claims, claims);
  EXPECT_EQ(tumblex::host::first_difference(read.claims, claims), "");
  EXPECT_EQ(tumblex::host::without_claims(text), "start 5\n10 space\n");
}

TEST(RunClaims, HowTheRunEnded) {
  EXPECT_EQ(claims_of({{}, {}}, "lose").end, "lose");
  EXPECT_EQ(claims_of({{}, {}}, nullptr).end, "quit");  // the program ended on its own
  ClaimsRecorder stopped;
  tumblex::device::Trace t;
  t.attach(&stopped);
  t.begin("screen").field("name", "title").field("tick", 0).end();
  t.begin("stop").field("reason", "keys").field("tick", 4).end();
  const Claims c = stopped.finish("1");
  EXPECT_EQ(c.end, "stopped");
  EXPECT_FALSE(c.start);
  EXPECT_EQ(c.frames, 0);
}

TEST(RunClaims, FirstDifferenceNamesTheFrameAndField) {
  std::vector<Frame> base(100);
  base[20].key = " ";
  base[50].step = 9;
  base[70].key = " ";
  const Claims claimed = claims_of(base);
  struct Case {
    const char* what;
    std::vector<Frame> replayed;
    std::string expected;
  };
  std::vector<Case> cases;
  auto changed = [&base](auto change) {
    auto f = base;
    change(f);
    return f;
  };
  cases.push_back({"a press a frame later", changed([](auto& f) {
                     f[20].key = "";
                     f[21].key = " ";
                   }),
                   R"(frame 21: key claimed " ", replayed "")"});
  cases.push_back({"a press a frame earlier", changed([](auto& f) {
                     f[20].key = "";
                     f[19].key = " ";
                   }),
                   R"(frame 20: key claimed "", replayed " ")"});
  cases.push_back({"another key", changed([](auto& f) { f[70].key = "a"; }),
                   R"(frame 71: key claimed " ", replayed "a")"});
  cases.push_back({"a pause a tick shorter", changed([](auto& f) { f[50].step = 8; }),
                   "frame 51: tick claimed 62, replayed 61"});
  cases.push_back({"play cut short", std::vector<Frame>(base.begin(), base.begin() + 60),
                   "frame 61: claimed key \"\" at tick 72, replayed no such frame (play ended "
                   "at frame 60)"});
  for (const auto& c : cases) {
    const Claims replayed = claims_of(c.replayed);
    EXPECT_EQ(tumblex::host::first_difference(claimed, replayed), c.expected) << c.what;
  }
}

TEST(RunClaims, OutcomeAndTraceDifferencesWhenPlayAgrees) {
  const Claims claimed = claims_of({{}, {" "}, {}});
  Claims replayed = claimed;
  replayed.end = "lose";
  EXPECT_EQ(tumblex::host::first_difference(claimed, replayed), "end claimed win, replayed lose");
  replayed = claimed;
  replayed.sha256.assign(64, '0');
  EXPECT_EQ(tumblex::host::first_difference(claimed, replayed),
            "trace sha256 claimed " + claimed.sha256 + ", replayed " + replayed.sha256);
  replayed = claimed;
  replayed.start = 4;
  EXPECT_EQ(tumblex::host::first_difference(claimed, replayed),
            "play began claimed tick 3, replayed tick 4");
}

TEST(RunClaims, DamagedClaimsAreToldApart) {
  const std::string whole = tumblex::host::format_claims(claims_of({{}, {" "}}));
  const std::string sha_line = whole.substr(whole.rfind("# claim sha256"));
  const struct {
    std::string text;
    ReadClaims::State state;
  } cases[] = {
      {"start 1\n# just a comment\n", ReadClaims::State::none},
      {whole, ReadClaims::State::whole},
      {whole.substr(0, whole.size() - sha_line.size()), ReadClaims::State::damaged},
      {whole.substr(0, whole.size() - 10) + "\n", ReadClaims::State::damaged},
      {whole + "# claim score 10\n", ReadClaims::State::damaged},
      {"# claim score ten\n" + sha_line, ReadClaims::State::damaged},
      {sha_line, ReadClaims::State::damaged},  // the other claims are missing
  };
  for (const auto& c : cases)
    EXPECT_EQ(tumblex::host::read_claims(c.text).state, c.state) << c.text;
}

}  // namespace
