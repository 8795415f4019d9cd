// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <string_view>

#include "device/trace.hpp"

namespace tumblex::host {

// The run's trace kept as JSON Lines text, for the page to hand out.
class MemoryTrace final : public device::TraceSink {
 public:
  void write_line(std::string_view line) override {
    text_.append(line);
    text_.push_back('\n');
  }
  void clear() { text_.clear(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace tumblex::host
