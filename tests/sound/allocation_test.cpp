// SPDX-License-Identifier: GPL-2.0-or-later
// The synth allocates nothing once constructed: counts every allocation of the
// process while parts are added and rendered.
#include <gtest/gtest.h>

#include "host/sound/speaker_synth.hpp"
#include "support/counting_new.hpp"

namespace tumblex {
namespace {

TEST(SpeakerSynth, AllocatesNothingOnceConstructed) {
  host::SpeakerSynth synth;
  synth.start_at(0);
  std::int16_t block[512];
  const long before = testing::allocation_count();
  device::Time at = 0;
  for (int i = 0; i < 200; ++i, at += 3 * device::kPeriodsPerFastTick)
    synth.add({at, 3 * device::kPeriodsPerFastTick, 100 + 20 * i});
  for (int i = 0; i < 300; ++i) synth.render(block, 512);
  synth.start_at(at);
  synth.add({at, 65536, 440});
  synth.render(block, 512);
  EXPECT_EQ(testing::allocation_count(), before);
}

}  // namespace
}  // namespace tumblex
