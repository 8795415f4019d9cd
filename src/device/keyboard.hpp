// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>

#include "device/key.hpp"

namespace tumblex::device {

// The keyboard queue: 15 entries, oldest first; a press that finds it full is lost.
class KeyQueue {
 public:
  static constexpr int kCapacity = 15;

  void press(const KeyPress& press) {
    const Key key = press.key();
    if (key.empty() || count_ == kCapacity) return;
    entries_[static_cast<std::size_t>((head_ + count_) % kCapacity)] = key;
    ++count_;
  }
  Key take() {
    if (count_ == 0) return {};
    const Key key = entries_[static_cast<std::size_t>(head_)];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
  }
  int size() const { return count_; }

 private:
  std::array<Key, kCapacity> entries_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace tumblex::device
