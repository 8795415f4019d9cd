// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "device/key_names.hpp"
#include "host/common/recordings/key_script.hpp"

namespace tumblex::host {
namespace {

using K = device::KeyPress::Kind;

TEST(KeyScript, ReadsStatementsCommentsBlanksTabsAndCr) {
  ScriptError error;
  // Line endings are mixed on purpose, fields are split by a tab or by several spaces, and one
  // line holds only a tab. None of this may yield an event, so four key lines give four events.
  const auto s = parse_key_script(
      "# a comment\r\n\nstart 42\r\n10\tspace\n  12   enter  \n12 up\n\t\n13 f10\nend 5000\n",
      error);
  ASSERT_TRUE(s) << error.what;
  EXPECT_EQ(s->start, 42u);
  ASSERT_EQ(s->events.size(), 4u);
  EXPECT_EQ(s->events[0], (ScriptEvent{10, {K::character, 32}}));
  EXPECT_EQ(s->events[1], (ScriptEvent{12, {K::character, 13}}));
  // This press shares tick 12 with the enter before it: equal ticks are allowed, and the events
  // keep the order of their lines.
  EXPECT_EQ(s->events[2], (ScriptEvent{12, {K::extended, 72}}));
  EXPECT_EQ(s->events[3], (ScriptEvent{13, {K::extended, 68}}));
  EXPECT_EQ(s->end, 5000u);
}

TEST(KeyScript, AByteOrderMarkBeforeTheFirstLineIsPassedOver) {
  ScriptError error;
  const auto s = parse_key_script("\xEF\xBB\xBFstart 42\r\n10 space\n", error);
  ASSERT_TRUE(s) << error.what;
  EXPECT_EQ(s->start, 42u);
  // The literal is split after \xBF because a hex escape takes in every hex digit that follows, so
  // the 1 of "10 space" would otherwise become part of it.
  EXPECT_FALSE(
      parse_key_script("start 1\n\xEF\xBB\xBF"
                       "10 space\n",
                       error))
      << "only there";
  EXPECT_EQ(error.line, 2u);
}

TEST(KeyScript, DefaultsAndEmptyScripts) {
  ScriptError error;
  const auto s = parse_key_script("", error);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->start, 0u);
  EXPECT_TRUE(s->events.empty());
  // A script without an end statement leaves this empty, which stays distinct from an end at tick
  // 0.
  EXPECT_FALSE(s->end);
}

TEST(KeyScript, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"10 space\nstart 5\n", 2, "first statement"},
      {"start 1573040\n", 1, "1573039"},
      {"start -1\n", 1, "whole number"},
      {"5 space\n4 space\n", 2, "smaller"},
      {"5 Space\n", 1, "unknown key"},
      {"5 f11\n", 1, "unknown key"},
      {"1.5 space\n", 1, "whole number"},
      {"x space\n", 1, "whole number"},
      {"5 space extra\n", 1, "two fields"},
      {"5\n", 1, "two fields"},
      {"end 10\n11 space\n", 2, "follow the end"},
      {"end 10\n# a comment after end is fine\nend 11\n", 3, "follow the end"},
      {"bogus 10\n", 1, "whole number"},
      {" # not a comment: it does not start the line\n", 1, "two fields"},
      {"99999999999999999999 space\n", 1, "too large"},
      {"1000000000001 space\n", 1, "too large"},
      {"end 99999999999999999999\n", 1, "too large"},
      {"chr256 a\n", 1, "whole number"},
      {"5 chr256\n", 1, "unknown key"},
      {"5 chr065\n", 1, "unknown key"},
  };
  for (const auto& c : cases) {
    // A fresh error for each case keeps a line or message from the previous one from satisfying
    // the checks.
    ScriptError error;
    EXPECT_FALSE(parse_key_script(c.text, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.what.find(c.says), std::string::npos) << c.text << " -> " << error.what;
  }
}

TEST(KeyScript, AnErrorQuotesAtMost40CharactersOfTheToken) {
  ScriptError error;
  const std::string key(5000, 'q');
  EXPECT_FALSE(parse_key_script("5 " + key + "\n", error));
  // The dots stand outside the closing quote, so they can't be taken for part of the token. Of the
  // 5000 letters, 40 are shown.
  EXPECT_EQ(error.what, "unknown key \"" + key.substr(0, 40) + "\"...");
  EXPECT_FALSE(parse_key_script("5 q\x01\n", error));
  EXPECT_EQ(error.what, "unknown key \"q\\x01\"");
}

TEST(KeyScript, TheEndTickMayEqualTheLastKeysTickAndLeadingZerosAreFine) {
  ScriptError error;
  // Ticks are judged by value, not by their number of digits, unlike key names, where chr065 is
  // refused.
  const auto s = parse_key_script("0005 space\nend 00000000000000005\n", error);
  ASSERT_TRUE(s) << error.what;
  EXPECT_EQ(s->events[0].tick, 5u);
  EXPECT_EQ(s->end, 5u);
}

TEST(KeyScript, MissingFileIsAOneLineError) {
  std::string message;
  EXPECT_FALSE(load_key_script("/nonexistent/x.keys", message));
  EXPECT_NE(message.find("/nonexistent/x.keys"), std::string::npos);
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

TEST(KeyNames, EveryPressHasANameThatReadsBack) {
  // The loop counts in int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
  // Modifiers stay out of this round trip; one is checked by name below.
  for (int kind = 0; kind < 2; ++kind)
    for (int code = 0; code < 256; ++code) {
      const device::KeyPress press{kind == 0 ? K::character : K::extended,
                                   static_cast<std::uint8_t>(code)};
      const auto name = device::name_of_key(press);
      const auto back = device::key_from_name(name.view());
      ASSERT_TRUE(back) << name.view();
      EXPECT_EQ(*back, press) << name.view();
    }
  EXPECT_EQ(device::name_of_key({K::character, 'A'}).view(), "chr65");
  EXPECT_EQ(device::name_of_key({K::extended, 72}).view(), "up");
  EXPECT_EQ(device::name_of_key({K::modifier, 2}).view(), "ctrl");
}

TEST(KeyScript, FormatReadsBackTheSameScript) {
  ScriptError error;
  const auto s = parse_key_script("start 9\n1 a\n2 esc\n2 chr33\n3 ext84\n4 shift\nend 7\n", error);
  ASSERT_TRUE(s);
  const auto again = parse_key_script(format_key_script(*s), error);
  ASSERT_TRUE(again);
  // The scripts are compared as values, not as text, so the formatter is free to spell a key
  // differently from the input.
  EXPECT_EQ(*again, *s);
}

}  // namespace
}  // namespace tumblex::host
