// SPDX-License-Identifier: GPL-2.0-or-later
// Key scripts under the time model: what a move of time and a wait deliver, and
// where a script's end stops the run.
#include <gtest/gtest.h>

#include <memory>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "host/common/recordings/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "support/script_run.hpp"

namespace tumblex::host {
namespace {

struct ScriptDelivery : ::testing::Test {
  void start(const char* text) {
    ScriptError error;
    script = *parse_key_script(text, error);
    host = std::make_unique<HeadlessHost>(script);
    m = std::make_unique<device::Machine>(*host, script.start);
  }
  KeyScript script;
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<device::Machine> m;
};

TEST_F(ScriptDelivery, MovesDeliverEverythingDueAndWaitsTakeOneEvent) {
  start("start 10\n0 a\n0 b\n2 c\n3 d\n");
  m->wait_for_key("title");  // takes "a" alone, at once
  EXPECT_EQ(m->tick(), 0);
  EXPECT_TRUE(m->read_key().is_char('a'));
  EXPECT_TRUE(m->read_key().empty());  // "b" is due too, but not yet delivered
  m->read_clock();
  m->read_clock();  // time moves to tick 1: "b" is delivered
  EXPECT_EQ(m->keys().size(), 1);
  m->read_clock();  // tick 2: "c"
  EXPECT_EQ(m->keys().size(), 2);
  m->wait_for_key("pause");  // "d" at tick 3 ends the wait
  EXPECT_EQ(m->tick(), 3);
  EXPECT_EQ(m->keys().size(), 3);
  try {
    m->wait_for_key("credits");  // no event left: the run stops
    FAIL();
  } catch (const device::Halt& halt) {
    EXPECT_EQ(halt.status, 0);
  }
}

TEST_F(ScriptDelivery, TheEndStatementStopsTheRunBeforeTimePassesIt) {
  start("start 0\nend 1\n");
  testing::TraceLines lines;
  m->trace().attach(&lines);
  m->read_clock();
  m->read_clock();  // to tick 1: allowed
  EXPECT_THROW(m->read_clock(), device::Halt);
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_EQ(lines.lines[0], R"({"ev":"stop","reason":"end","tick":1})");
}

// An end before the last press cuts a recording short: the presses after it are
// never reached, in a move of time or in a wait.
TEST_F(ScriptDelivery, PressesAfterTheEndAreNeverPressed) {
  start("start 0\n0 a\n3 b\n9 c\nend 2\n");
  testing::TraceLines lines;
  m->trace().attach(&lines);
  m->wait_for_key("title");  // "a"
  EXPECT_TRUE(m->read_key().is_char('a'));
  m->read_clock();
  m->read_clock();
  m->read_clock();  // to tick 2: allowed, and nothing due
  EXPECT_EQ(m->keys().size(), 0);
  EXPECT_THROW(m->wait_for_key("pause"), device::Halt);  // "b" is due past the end
  EXPECT_EQ(m->keys().size(), 0);
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_EQ(lines.lines[0], R"({"ev":"stop","reason":"end","tick":2})");
}

}  // namespace
}  // namespace tumblex::host
