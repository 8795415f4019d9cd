// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <gtest/gtest.h>

#include "device/machine.hpp"
#include "game/game.hpp"
#include "support/script_run.hpp"

namespace tumblex::testing {

// A host whose waits end at once with a planned key, and whose time moves freely.
class InstantHost : public device::Host {
 public:
  void time_moves(device::Machine&, device::Time, device::Time) override {}
  device::Time wait_for_press(device::Machine& m, device::Time now) override {
    ++waits;
    m.press(wait_key);
    return now;
  }
  device::KeyPress wait_key{device::KeyPress::Kind::modifier, 1};
  int waits = 0;
};

// The game on a fresh machine, images built, play started from a known state.
struct GameFixture : ::testing::Test {
  void SetUp() override {
    machine.set_mode();
    game.build_images();
    machine.trace().attach(&trace);
    game.start_play();
    trace.lines.clear();
  }
  int tones() const {
    int n = 0;
    for (const auto& l : trace.lines) n += l.starts_with("{\"ev\":\"tone\"");
    return n;
  }

  InstantHost host;
  device::Machine machine{host, 0};
  game::Game game{machine};
  TraceLines trace;
  game::PlayState& play = game.play();
};

}  // namespace tumblex::testing
