// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/quoted_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tumblex::host {
namespace {

// Feeds awkward strings to printable_text and quoted_text and compares the results byte for byte.
// The first turns control bytes and bytes that are not valid UTF-8 into \x and two hex digits, and
// leaves quotes and backslashes alone. The second escapes those two as well and puts quotes round
// the whole.
TEST(QuotedText, NoInputReachesTheTerminalAsItIs) {
  const struct {
    // A std::string and not a const char*, so that a row can hold a zero byte in its middle.
    std::string text;
    std::string printable;
  } cases[] = {
      {"plain.keys", "plain.keys"},
      {"a\nb: ok", "a\\x0ab: ok"},                 // no forged line
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},  // no terminal command
      {std::string("a\0b", 3), "a\\x00b"},         // no cut line
      {"del\x7f", "del\\x7f"},
      {"gagn\xc3\xa9"
       "e \xe2\x9c\x93 \xf0\x9f\x9a\x80",
       "gagn\xc3\xa9"
       "e \xe2\x9c\x93 \xf0\x9f\x9a\x80"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\xc2\\x9b31m"},                                               // a C1 control in UTF-8
      {"bad \xc3 \xff \xed\xa0\x80", "bad \\xc3 \\xff \\xed\\xa0\\x80"},  // not UTF-8
      {"C:\\tumblex\\\"x\"", "C:\\tumblex\\\"x\""},  // a name keeps its backslashes
  };
  for (const auto& c : cases) EXPECT_EQ(printable_text(c.text), c.printable) << c.text;
  EXPECT_EQ(printable_text("abcdef", 3), "abc...");
  // Each of these characters is two bytes, so a limit of 2 keeps four bytes.
  EXPECT_EQ(printable_text("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9...");  // characters
  EXPECT_EQ(printable_text("abc", 3), "abc");
}

TEST(QuotedText, AValueIsQuotedEscapedAndCutAt40Characters) {
  EXPECT_EQ(quoted_text("nokey"), "\"nokey\"");
  EXPECT_EQ(quoted_text("say \"hi\" \\ \x01"), "\"say \\\"hi\\\" \\\\ \\x01\"");
  const std::string long_value(100000000, 'q');
  // The dots stand outside the closing quote, so a cut value differs from one that itself ends in
  // dots.
  EXPECT_EQ(quoted_text(long_value), "\"" + std::string(40, 'q') + "\"...");
  EXPECT_EQ(quoted_text(std::string(40, 'q')), "\"" + std::string(40, 'q') + "\"");
}

}  // namespace
}  // namespace tumblex::host
