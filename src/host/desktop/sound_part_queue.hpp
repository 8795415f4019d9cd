// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <atomic>
#include <cstddef>

#include "device/host.hpp"

namespace tumblex::host {

// Sound parts from the game thread to the audio thread: one producer, one
// consumer, no locks and no allocation. A part that finds the queue full is
// dropped (the speaker would be a second behind the game by then).
class SoundPartQueue {
 public:
  static constexpr std::size_t kCapacity = 1024;  // a power of two

  bool push(const device::SoundPart& part) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
    parts_[tail & (kCapacity - 1)] = part;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  bool pop(device::SoundPart& part) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    part = parts_[head & (kCapacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<device::SoundPart, kCapacity> parts_{};
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

}  // namespace tumblex::host
