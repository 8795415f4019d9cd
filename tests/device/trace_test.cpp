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
