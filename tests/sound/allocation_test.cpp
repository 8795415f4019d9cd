// The synth allocates nothing once constructed: counts every allocation of the
// process while parts are added and rendered.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "host/sound/speaker_synth.hpp"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace tumblex {
namespace {

TEST(SpeakerSynth, AllocatesNothingOnceConstructed) {
  host::SpeakerSynth synth;
  synth.start_at(0);
  std::int16_t block[512];
  const long before = allocations.load();
  device::Time at = 0;
  for (int i = 0; i < 200; ++i, at += 3 * device::kPeriodsPerFastTick)
    synth.add({at, 3 * device::kPeriodsPerFastTick, 100 + 20 * i});
  for (int i = 0; i < 300; ++i) synth.render(block, 512);
  synth.start_at(at);
  synth.add({at, 65536, 440});
  synth.render(block, 512);
  EXPECT_EQ(allocations.load(), before);
}

}  // namespace
}  // namespace tumblex
