// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/key_router.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/key_names.hpp"

namespace tumblex::host {
namespace {

constexpr int kA = hid("KeyA"), kX = hid("KeyX"), kOne = hid("Digit1"), kSpace = hid("Space"),
              kEnter = hid("Enter"), kKeypadEnter = hid("NumpadEnter");
constexpr int kF1 = hid("F1"), kF9 = hid("F9"), kF11 = hid("F11"), kF12 = hid("F12"),
              kPause = hid("Pause"), kC = hid("KeyC");
constexpr int kF13 = 104;  // a key the PC never had
constexpr int kShift = hid("ShiftLeft"), kCtrl = hid("ControlLeft"), kAlt = hid("AltLeft"),
              kAltRight = hid("AltRight");
// The flags stand for Shift, Ctrl and Alt, in that order.
constexpr Modifiers kNone{}, kShifted{true, false, false}, kCtrlHeld{false, true, false},
    kAltHeld{false, false, true};

// What reached the game (key script names) and the host, in order.
class Log : public KeySink {
 public:
  void game_press(const device::KeyPress& press) override {
    seen.emplace_back(device::name_of_key(press).view());
  }
  // There is no default: a command without a case here would leave no entry in seen.
  void host_command(HostCommand command) override {
    switch (command) {
      case HostCommand::pause:
        seen.emplace_back("PAUSE");
        break;
      case HostCommand::help:
        seen.emplace_back("HELP");
        break;
      case HostCommand::fullscreen:
        seen.emplace_back("FULLSCREEN");
        break;
      case HostCommand::screenshot:
        seen.emplace_back("SCREENSHOT");
        break;
      case HostCommand::quit:
        seen.emplace_back("QUIT");
        break;
    }
  }
  std::vector<std::string> seen;
};

using Seen = std::vector<std::string>;

// Every step happens at time 0 and repeat_due() is never called, so the lists hold presses alone
// and no repeats.
TEST(KeyRouter, PressesAndHostKeys) {
  struct Step {
    bool down;
    int usage;
    // The modifiers held at this step, as the caller reports them. The router goes by these and
    // not by earlier steps: Digit1 with kShifted gives chr33, the exclamation mark, though no
    // Shift key went down.
    Modifiers mods;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // In order, so "alt" before "ext45" also proves that a held-back Alt is delivered ahead of the
    // key that follows. An empty list means that the press is dropped.
    Seen want;
  } cases[] = {
      {"a character", {{true, kA, kNone}, {false, kA, kNone}}, {"a"}},
      {"Shift gives capitals",
       {{true, kShift, kShifted}, {true, kA, kShifted}, {false, kA, kShifted}},
       {"shift", "chr65"}},
      {"Shift gives shifted symbols", {{true, kOne, kShifted}}, {"chr33"}},
      {"F11", {{true, kF11, kNone}, {false, kF11, kNone}}, {"FULLSCREEN"}},
      {"F12", {{true, kF12, kNone}}, {"SCREENSHOT"}},
      {"Pause and F9 pause, with Shift too",
       {{true, kPause, kNone}, {true, kF9, kShifted}},
       {"PAUSE", "PAUSE"}},
      {"F1 shows the keys", {{true, kF1, kNone}}, {"HELP"}},
      {"Alt+F9: the Alt reaches the game, the F9 does not",
       {{true, kAlt, kAltHeld}, {true, kF9, kAltHeld}},
       {"alt", "PAUSE"}},
      {"Alt+Enter: its Alt never reaches the game",
       {{true, kAlt, kAltHeld},
        {true, kEnter, kAltHeld},
        {false, kEnter, kAltHeld},
        {false, kAlt, kNone}},
       {"FULLSCREEN"}},
      {"Alt+keypad Enter",
       {{true, kAltRight, kAltHeld}, {true, kKeypadEnter, kAltHeld}},
       {"FULLSCREEN"}},
      {"Alt alone is a press when released",
       {{true, kAlt, kAltHeld}, {false, kAlt, kNone}},
       {"alt"}},
      {"Alt before another key comes first",
       {{true, kAlt, kAltHeld}, {true, kX, kAltHeld}},
       {"alt", "ext45"}},
      {"Ctrl+C quits; Ctrl was a press already",
       {{true, kCtrl, kCtrlHeld}, {true, kC, kCtrlHeld}},
       {"ctrl", "QUIT"}},
      {"Ctrl with a key the PC has no code for", {{true, kOne, kCtrlHeld}}, {}},
      {"a key the PC never had", {{true, kF13, kNone}}, {}},
  };
  for (const auto& c : cases) {
    // A new router for each case, so no held key or waiting Alt leaks into the next.
    KeyRouter router;
    Log log;
    for (const auto& s : c.steps) {
      if (s.down)
        router.key_down(s.usage, s.mods, 0.0, log);
      else
        router.key_up(s.usage, log);
    }
    EXPECT_EQ(log.seen, c.want) << c.what;
  }
}

// Runs the router's repeats from 0 to `until` in steps of `step` seconds.
void run_repeats(KeyRouter& router, Log& log, double until, double step = 0.001) {
  // Each call starts again from 0. Times already passed lie before the next repeat and give
  // nothing, so a second call only adds what is new.
  for (double t = 0; t <= until; t += step) router.repeat_due(t, kNone, log);
}

TEST(KeyRouter, AHeldKeyRepeatsAsAPcTypematicDoes) {
  KeyRouter router;
  Log log;
  router.key_down(kSpace, kNone, 0.0, log);
  // The key went down at 0, so the time of its first repeat equals the delay.
  EXPECT_EQ(router.next_repeat(), KeyRouter::kRepeatDelay);
  run_repeats(router, log, 0.499);
  EXPECT_EQ(log.seen.size(), 1u);  // the press, no repeat before half a second
  run_repeats(router, log, 1.5);
  // Then about ten a second: at 0.5 s and every 1/10.9 s after.
  const auto repeats = static_cast<std::size_t>((1.5 - 0.5) * 10.9) + 1;
  EXPECT_EQ(log.seen, Seen(1 + repeats, "space"));
  router.key_up(kSpace, log);
  EXPECT_FALSE(router.next_repeat());
  run_repeats(router, log, 3.0);
  EXPECT_EQ(log.seen.size(), 1 + repeats);
}

TEST(KeyRouter, TheLastKeyPressedRepeats) {
  KeyRouter router;
  Log log;
  router.key_down(kA, kNone, 0.0, log);
  // Takes the repeat over from the first key, with a delay of its own: due at 0.8, not at 0.5.
  router.key_down(kX, kNone, 0.3, log);
  router.key_up(kA, log);  // releasing the older key leaves the newer one repeating
  ASSERT_TRUE(router.next_repeat());
  EXPECT_DOUBLE_EQ(*router.next_repeat(), 0.3 + KeyRouter::kRepeatDelay);
  router.repeat_due(0.8, kNone, log);
  EXPECT_EQ(log.seen, (Seen{"a", "x", "x"}));
  // A repeat follows the shift state of its moment.
  router.repeat_due(0.8 + KeyRouter::kRepeatPeriod, kShifted, log);
  EXPECT_EQ(log.seen.back(), "chr88");
}

// A repeat was due at 0.5, and by 3.0 catching up would have given 28 of them. One is given, and
// the next is counted from 3.0 instead of from the missed time.
TEST(KeyRouter, ALateCallerGetsOneRepeatNotABurst) {
  KeyRouter router;
  Log log;
  router.key_down(kSpace, kNone, 0.0, log);
  router.repeat_due(3.0, kNone, log);  // the host was held up for seconds
  EXPECT_EQ(log.seen.size(), 2u);
  EXPECT_DOUBLE_EQ(*router.next_repeat(), 3.0 + KeyRouter::kRepeatPeriod);
}

// An Alt is held back at first, since it may turn out to be part of Alt+Enter. At 0.5 s the press
// itself is delivered, and from then on it repeats like another key.
TEST(KeyRouter, AHeldAltBecomesAPressAfterTheDelay) {
  KeyRouter router;
  Log log;
  router.key_down(kAlt, kAltHeld, 0.0, log);
  router.repeat_due(0.4, kAltHeld, log);
  EXPECT_TRUE(log.seen.empty());
  router.repeat_due(0.5, kAltHeld, log);
  EXPECT_EQ(log.seen, (Seen{"alt"}));
  router.repeat_due(0.5 + KeyRouter::kRepeatPeriod, kAltHeld, log);
  // A release delivers an Alt that is still held back; this one was delivered at 0.5, so the count
  // stays at two.
  router.key_up(kAlt, log);  // nothing pending any more
  EXPECT_EQ(log.seen, (Seen{"alt", "alt"}));
}

TEST(KeyRouter, LosingTheKeyboardStopsRepeatsAndForgetsAnAlt) {
  KeyRouter router;
  Log log;
  router.key_down(kAlt, kAltHeld, 0.0, log);  // Alt+Tab to another window
  // Without this the release below would count as Alt pressed alone and send "alt" to the game.
  router.focus_lost();
  router.key_up(kAlt, log);
  router.key_down(kSpace, kNone, 1.0, log);
  // Space is still down and its release may go to another window, so the repeat has to end here.
  router.focus_lost();
  EXPECT_FALSE(router.next_repeat());
  EXPECT_EQ(log.seen, (Seen{"space"}));
}

TEST(KeyRouter, HostKeysDoNotRepeat) {
  KeyRouter router;
  Log log;
  router.key_down(kSpace, kNone, 0.0, log);
  // The host key does more than not repeat itself: it also ends the repeat of Space, which is
  // still held and would have been due at 0.5.
  router.key_down(kF12, kNone, 0.1, log);
  EXPECT_FALSE(router.next_repeat());
  run_repeats(router, log, 2.0, 0.01);
  EXPECT_EQ(log.seen, (Seen{"space", "SCREENSHOT"}));
}

}  // namespace
}  // namespace tumblex::host
