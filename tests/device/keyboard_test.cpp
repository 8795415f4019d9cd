// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "device/keyboard.hpp"

namespace tumblex::device {
namespace {

using K = KeyPress::Kind;

// Checks that key presses are read back oldest first, that a full queue drops new presses rather
// than old ones, and that an empty queue gives an empty key.
TEST(KeyQueue, KeysComeBackInOrderOnePerRead) {
  KeyQueue q;
  q.press({K::character, ' '});
  q.press({K::extended, 72});
  EXPECT_EQ(q.take(), Key::character(' '));
  const Key up = q.take();
  // The length is given because the text begins with a zero byte; H is code 72.
  EXPECT_EQ(up.view(), std::string_view("\0H", 2));
  EXPECT_TRUE(q.take().empty());
}

TEST(KeyQueue, FifteenEntriesThenPressesAreLost) {
  KeyQueue q;
  // Of the presses 'a' to 't', only 'a' to 'o' are kept.
  for (int i = 0; i < 20; ++i) q.press({K::character, static_cast<std::uint8_t>('a' + i)});
  EXPECT_EQ(q.size(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(q.take().is_char(static_cast<char>('a' + i)));
  EXPECT_TRUE(q.take().empty());
  q.press({K::character, 'z'});  // room again after the reads
  EXPECT_TRUE(q.take().is_char('z'));
}

TEST(KeyQueue, ModifiersQueueNothing) {
  KeyQueue q;
  q.press({K::modifier, 1});
  EXPECT_EQ(q.size(), 0);
}

}  // namespace
}  // namespace tumblex::device
