// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/share_link.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tumblex::host::link_of_recording;
using tumblex::host::recording_of_link;

TEST(ShareLink, RoundTripsAnyText) {
  std::string all_bytes;
  // Covers all 256 byte values, the zero byte among them, so a link that treated the text as a C
  // string would lose everything from the first byte on.
  for (int i = 0; i < 256; ++i) all_bytes += static_cast<char>(i);
  // Lengths around the base64 groups of three, and a long repetitive script.
  std::string script = "# tumblex key recording\nstart 250034\n";
  for (int t = 0; t < 5000; t += 13) script += std::to_string(t) + " space\n";
  for (const std::string& text : {std::string(), std::string("a"), std::string("ab"),
                                  std::string("abc"), all_bytes, script}) {
    const std::string link = link_of_recording(text);
    ASSERT_TRUE(link.starts_with("#k="));
    // The search starts at 3 to step over "#k=", whose '#' and '=' are not base64url digits.
    EXPECT_EQ(link.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 3),
              std::string::npos)
        << "only base64url digits, no padding";
    std::string error;
    EXPECT_EQ(recording_of_link(link, error), text) << error;
    // The link is also found behind a page address that has a query of its own.
    EXPECT_EQ(recording_of_link("https://example.org/tumblex/?trace" + link, error), text);
  }
  // Base64 turns 3 bytes into 4 digits, so a link under half the script's size needs the packed
  // bytes to be under about 3/8 of it.
  EXPECT_LT(link_of_recording(script).size(), script.size() / 2) << "deflated";
}

TEST(ShareLink, BadLinksAreRefusedWithAReason) {
  const std::string good = link_of_recording("start 5\n10 space\n");
  // Each reason is a fragment looked for inside the message, so the wording around it can change
  // freely. A lone digit carries 6 bits, too few for a byte. Cutting 4 digits off the good link
  // leaves its length modulo 4 unchanged, so that case has to be caught by what the digits decode
  // to.
  const struct {
    std::string link;
    const char* reason;
  } cases[] = {
      {"https://example.org/", "no #k="},
      {"#k=ab*d", "not base64url"},
      {"#k=a", "not base64url"},
      {good.substr(0, good.size() - 4), "cut short or damaged"},
      {"#k=" + std::string(40, 'A'), "damaged"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(recording_of_link(c.link, error)) << c.link;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.link << ": " << error;
  }
}

TEST(ShareLink, KnowsALinkFromAFileName) {
  EXPECT_TRUE(tumblex::host::is_share_link("#k=AAAA"));
  EXPECT_TRUE(tumblex::host::is_share_link("http://127.0.0.1:8000/#k=AAAA"));
  EXPECT_FALSE(tumblex::host::is_share_link("games/win.keys"));
  // Containing "#k=" is not enough to make a file name a link.
  EXPECT_FALSE(tumblex::host::is_share_link("weird#k=name.keys"));
}

}  // namespace
