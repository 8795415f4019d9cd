// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/sound_part_queue.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace tumblex::host {
namespace {

// Checks that the queue keeps order and refuses parts when full, first on one thread, then between
// a producer and a consumer that both retry without blocking. Each part carries its index as its
// start, so a lost, repeated or reordered one shows at once.
TEST(SoundPartQueue, FirstInFirstOutAndFullDropsTheNewest) {
  auto queue = std::make_unique<SoundPartQueue>();
  device::SoundPart part;
  EXPECT_FALSE(queue->pop(part));
  for (std::size_t i = 0; i < SoundPartQueue::kCapacity; ++i)
    ASSERT_TRUE(queue->push({i, 1, static_cast<int>(i)}));
  EXPECT_FALSE(queue->push({9999, 1, 1}));
  for (std::size_t i = 0; i < SoundPartQueue::kCapacity; ++i) {
    ASSERT_TRUE(queue->pop(part));
    ASSERT_EQ(part.start, i);
  }
  EXPECT_FALSE(queue->pop(part));
}

TEST(SoundPartQueue, OneThreadToAnother) {
  auto queue = std::make_unique<SoundPartQueue>();
  constexpr device::Time kParts = 200000;
  std::thread producer([&] {
    // The index moves on only after a successful push, so a full queue delays a part but never
    // skips it.
    for (device::Time i = 0; i < kParts;)
      if (queue->push({i, i * 3, static_cast<int>(i % 1000)})) ++i;
  });
  device::Time next = 0;
  device::SoundPart part;
  while (next < kParts) {
    if (!queue->pop(part)) continue;
    ASSERT_EQ(part.start, next);
    ASSERT_EQ(part.length, next * 3);
    ASSERT_EQ(part.hz, static_cast<int>(next % 1000));
    ++next;
  }
  producer.join();
}

}  // namespace
}  // namespace tumblex::host
