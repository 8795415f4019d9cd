// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/run_claims.hpp"

#include <gtest/gtest.h>

#include <cstdio>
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

// Hands on each line alone, as a trace file in front of the claims does.
struct LinesOnly : tumblex::device::TraceSink {
  explicit LinesOnly(tumblex::device::TraceSink& next) : next(next) {}
  void write_line(std::string_view line) override { next.write_line(line); }
  tumblex::device::TraceSink& next;
};

Claims claims_of(const std::vector<Frame>& frames, const char* end = "win",
                 bool lines_only = false) {
  ClaimsRecorder recorder;
  LinesOnly in_front(recorder);
  tumblex::device::Trace t;
  if (lines_only) {
    t.attach(&in_front);
  } else {
    t.attach(&recorder);
  }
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

// Records with their fields, or lines alone: the same claims.
TEST(RunClaims, TheSameFromLinesAsFromRecords) {
  const std::vector<Frame> frames = {{"", 1}, {" ", 1}, {"\u001b", 3}, {"\u00e9", 1}, {"", 2}};
  for (const char* end : {"win", "quit"})
    EXPECT_EQ(format_claims(claims_of(frames, end, true)),
              format_claims(claims_of(frames, end, false)))
        << end;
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

// The sha256 line is the last: any claim after it, even one that would be
// accepted before it (a play line, a claim of a later version), damages them.
TEST(RunClaims, NothingFollowsTheSha256Line) {
  std::vector<Frame> frames(200);
  for (std::size_t i = 0; i < frames.size(); i += 3) frames[i].key = " ";
  const std::string whole = tumblex::host::format_claims(claims_of(frames));
  const std::size_t sha = whole.rfind("# claim sha256");
  const std::size_t last_play = whole.rfind("# claim play");
  ASSERT_LT(whole.find("# claim play"), last_play) << "needs two play lines";
  const std::string play_line = whole.substr(last_play, sha - last_play);
  const std::string sha_line = whole.substr(sha);
  const std::string cases[] = {
      whole.substr(0, last_play) + sha_line + play_line,  // the last play line moved after it
      whole + "# claim colour blue\n",                    // a claim no version reads yet
      whole + sha_line,                                   // the sha256 line twice
  };
  for (const auto& text : cases) {
    const ReadClaims read = tumblex::host::read_claims(text);
    EXPECT_EQ(read.state, ReadClaims::State::damaged) << text;
    EXPECT_EQ(read.problem, "a claim follows the sha256 line") << text;
  }
  // A comment that is not a claim may follow it.
  EXPECT_EQ(tumblex::host::read_claims(whole + "# played on a Tuesday\n").state,
            ReadClaims::State::whole);
}

// A key of any code reaches the claims' play digest and back, and a difference
// shows it as the trace writes it (\u00XX below 0x20 and from 0x80, the short
// escapes, DEL as a message shows it).
TEST(RunClaims, EveryKeyCodeIsKeptAndShown) {
  auto json = [](int c) {  // the key as a trace line holds it, and a message shows it
    const char* short_escapes[][2] = {{"\"", "\\\""}, {"\\", "\\\\"}, {"\b", "\\b"}, {"\f", "\\f"},
                                      {"\n", "\\n"},  {"\r", "\\r"},  {"\t", "\\t"}};
    for (const auto& e : short_escapes)
      if (e[0][0] == c) return std::string(e[1]);
    char text[8];
    if (c < 0x20 || c >= 0x80) {
      std::snprintf(text, sizeof text, "\\u%04x", c);
      return std::string(text);
    }
    return std::string(1, static_cast<char>(c));
  };
  // The digest's number after '=' (docs/recordings.md) and the key as shown.
  const struct {
    int code;
    const char* digest;
    const char* shown;
  } anchors[] = {
      {'a', "5=D1", R"("a")"},       {'"', "5=B2", R"("\"")"},      {'\\', "5=Cs", R"("\\")"},
      {'\n', "5=a", R"("\n")"},      {0x1b, "5=r", R"("\u001b")"},  {0x7f, "5=Dv", R"("\x7f")"},
      {0x80, "5=E0", R"("\u0080")"}, {0xe9, "5=H9", R"("\u00e9")"}, {0xff, "5=Hv", R"("\u00ff")"},
  };
  std::vector<Frame> none(10);
  const Claims without = claims_of(none);
  for (int c = 0; c < 256; ++c) {
    if (c == ' ') continue;                          // the digest's plain press
    const std::string key(1, static_cast<char>(c));  // the trace writes it escaped
    std::vector<Frame> frames(10);
    frames[4].key = key;
    const Claims claims = claims_of(frames);
    const std::string text = tumblex::host::format_claims(claims);
    const ReadClaims read = tumblex::host::read_claims(text);
    ASSERT_EQ(read.state, ReadClaims::State::whole) << c << ": " << read.problem;
    EXPECT_EQ(tumblex::host::first_difference(read.claims, claims), "") << c;
    const std::string difference = tumblex::host::first_difference(read.claims, without);
    const std::string shown = c == 0x7f ? "\\x7f" : json(c);
    EXPECT_EQ(difference, "frame 5: key claimed \"" + shown + R"(", replayed "")")
        << "key code " << c;
    for (const auto& a : anchors) {
      if (a.code != c) continue;
      EXPECT_EQ(claims.play, a.digest) << "key code " << c;
      EXPECT_EQ(difference, std::string("frame 5: key claimed ") + a.shown + R"(, replayed "")");
    }
  }
}

}  // namespace

namespace {

TEST(RunClaims, TheProblemOfDamagedClaimsIsAFieldWithItsValuesQuoted) {
  const std::string whole = tumblex::host::format_claims(claims_of({{}, {" "}}));
  const std::string sha_line = whole.substr(whole.rfind("# claim sha256"));
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {whole.substr(0, whole.size() - sha_line.size()), "cut short before the sha256 line"},
      {"# claim score ten\n" + sha_line, "score \"ten\""},
      {"# claim score \x1b[2J\n" + sha_line, "score \"\\x1b[2J\""},
      {"# claim frames " + std::string(1000, '7') + "\n" + sha_line,
       "frames \"" + std::string(40, '7') + "\"..."},
      {"# claim start 99999999999999999999\n" + sha_line, "start \"99999999999999999999\""},
      {"# claim score -5\n" + sha_line, "score \"-5\""},
  };
  for (const auto& c : cases) {
    const ReadClaims read = tumblex::host::read_claims(c.text);
    EXPECT_EQ(read.state, ReadClaims::State::damaged) << c.text;
    EXPECT_EQ(read.problem, c.problem);
  }
}

TEST(RunClaims, ACraftedPlayDigestDoesNotReadNorOverflow) {
  const Claims replayed = claims_of({{}, {" "}, {}});
  std::string many_large;  // each frame far on: the sum passes any run
  for (int i = 0; i < 64; ++i) many_large += "_________v,";
  for (const std::string& play : {
           std::string(14, '-') + "v",                     // past 64 bits on its last digit
           std::string(11, '-') + "v",                     // past the largest number a digest holds
           many_large, "1+" + std::string(11, '-') + "v",  // a step past it
           std::string("1=") + "Iv",                       // a key byte past 255
           std::string("1+"),                              // a mark with no number
           std::string("-"),                               // a number with no last digit
       }) {
    Claims claimed = replayed;
    claimed.play = play;
    EXPECT_EQ(tumblex::host::first_difference(claimed, replayed),
              "the claims are damaged: the play digest does not read")
        << play;
  }
  Claims far = replayed;
  far.start = 1LL << 60;
  far.play = "1";
  EXPECT_NE(tumblex::host::first_difference(far, far), "") << "a start past any run";
}

}  // namespace
