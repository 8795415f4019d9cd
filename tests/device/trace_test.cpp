#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace tumblex::device
