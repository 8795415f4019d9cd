// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "device/float_chars.hpp"
#include "device/trace.hpp"

namespace tumblex::device {
namespace {

struct Lines : TraceSink {
  void write_line(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Number text kept from the record before is used only for the same name, kind and value.
TEST(Trace, KeptNumberTextNeverStandsForAnotherField) {
  Lines sink;
  Trace t;
  t.attach(&sink);
  t.begin("f").field("a", 1065353216).field("b", 0.5f).end();
  t.begin("f").field("a", 1065353216).field("b", 0.5f).end();
  t.begin("f").field("a", 1.0f).field("b", 0.25f).end();  // same bits as a whole number
  t.begin("f").field("c", 1.0f).field("b", -0.0f).end();
  t.begin("f").field("c", 1.0f).field("b", 0.0f).end();
  t.begin("f").field("k", "x").field("c", 1.0f).field("b", 0.0f).end();
  t.begin("g").field("c", 1.0f).field("b", 0.0f).end();
  t.begin("f").field("n", 7).begin_pairs("p").pair(1.5f, 2).end_pairs().field("n", 7).end();
  const std::vector<std::string> want = {
      R"({"ev":"f","a":1065353216,"b":0.5})",
      R"({"ev":"f","a":1065353216,"b":0.5})",
      R"({"ev":"f","a":1,"b":0.25})",
      R"({"ev":"f","c":1,"b":-0})",
      R"({"ev":"f","c":1,"b":0})",
      R"({"ev":"f","k":"x","c":1,"b":0})",
      R"({"ev":"g","c":1,"b":0})",
      R"({"ev":"f","n":7,"p":[[1.5,2]],"n":7})",
  };
  EXPECT_EQ(sink.lines, want);
}

// A record sink gets the same lines, with each field's name and text as written.
struct Records : TraceRecordSink {
  void write_line(std::string_view) override { ADD_FAILURE() << "a line without its record"; }
  void write_record(const TraceRecord& r) override {
    lines.emplace_back(r.line());
    std::string fields = std::string(r.ev());
    for (std::size_t i = 0; i < r.size(); ++i) {
      const TraceField f = r.field(i);
      fields += "|" + std::string(f.name) + "=" + std::string(f.text);
      // Found by its name from any first guess (of fields with one name, the guess or the first).
      const std::size_t found = r.find(f.name, (i + 7) % r.size());
      EXPECT_EQ(r.field(found).name, f.name);
      if (f.name != "f") {
        EXPECT_EQ(found, i);
      }
    }
    EXPECT_EQ(r.find("none"), r.size());
    seen.push_back(fields);
  }
  std::vector<std::string> lines;
  std::vector<std::string> seen;
};

TEST(Trace, ARecordSinkSeesEachFieldAsWritten) {
  Lines plain;
  Records records;
  for (const bool with_fields : {false, true}) {
    Trace t;
    if (with_fields) {
      t.attach(&records);
    } else {
      t.attach(&plain);
    }
    for (int i = 0; i < 2; ++i) {  // the second time from the kept texts
      t.begin("frame").field("n", 7).field("key", "\x1b\"").field("x", 1.5f);
      t.begin_pairs("p").pair(1, 2).pair(3.25f, 4).end_pairs().field("end", "win").end();
    }
    t.begin("exit").end();
    Trace wide;  // more fields than a record lists
    wide.attach(&records);
    if (with_fields) {
      wide.begin("w");
      for (int i = 0; i < 40; ++i) wide.field("f", i);
      wide.end();
    }
  }
  ASSERT_EQ(records.lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(records.lines.begin(), records.lines.begin() + 3),
            plain.lines);
  const std::string frame = R"(frame|n=7|key="\u001b\""|x=1.5|p=[[1,2],[3.25,4]]|end="win")";
  EXPECT_EQ(records.seen[0], frame);
  EXPECT_EQ(records.seen[1], frame);
  EXPECT_EQ(records.seen[2], "exit");
  std::string wide = "w";
  for (int i = 0; i < 32; ++i) wide += "|f=" + std::to_string(i);
  EXPECT_EQ(records.seen[3], wide);
}

TEST(Trace, ANumberCutAtTheEndOfTheBufferIsWrittenWholeInTheNextRecord) {
  Lines sink;
  Trace t;
  t.attach(&sink);
  const std::string filler(8192 - 20, 'x');
  t.begin("f").field("t", filler).field("score", 123456).end();
  t.begin("f").field("t", "").field("score", 123456).end();
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0].size(), 8192u);
  EXPECT_EQ(sink.lines[1], R"({"ev":"f","t":"","score":123456})");
}

// Singles' texts are kept by value between records: every one must still be
// what float_chars writes, for values met again, values that share a place and
// texts too long to keep.
TEST(Trace, SinglesReadAsTheirShortestTextWhateverWasWrittenBefore) {
  std::mt19937 gen(5);
  std::vector<float> values = {0.0f, -0.0f, 1e-45f, 3.4028235e38f, -1.1754944e-38f, 2.5f};
  for (int i = 0; i < 12000; ++i) {
    const std::uint32_t bits = gen();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(i % 3 == 0 ? static_cast<float>(gen() % 20000) * 0.05f : v);
  }
  Lines sink;
  Trace t;
  t.attach(&sink);
  for (int pass = 0; pass < 2; ++pass)
    for (float v : values) t.begin("f").field("y", v).begin_pairs("p").pair(v, v).end_pairs().end();
  ASSERT_EQ(sink.lines.size(), 2 * values.size());
  for (std::size_t i = 0; i < sink.lines.size(); ++i) {
    char text[32];
    const float v = values[i % values.size()];
    const std::string s(text, static_cast<std::size_t>(float_chars(text, text + 32, v).ptr - text));
    ASSERT_EQ(sink.lines[i], R"({"ev":"f","y":)" + s + R"(,"p":[[)" + s + "," + s + "]]}") << i;
  }
}

}  // namespace
}  // namespace tumblex::device
