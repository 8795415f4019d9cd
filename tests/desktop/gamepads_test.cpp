// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/gamepads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/key_names.hpp"

namespace tumblex::host {
namespace {

// Key presses and host commands go into one list, so a comparison checks their order across both
// kinds. A command other than pause shows as HOST, which no test expects.
class Log : public KeySink {
 public:
  void game_press(const device::KeyPress& press) override {
    seen.emplace_back(device::name_of_key(press).view());
  }
  void host_command(HostCommand command) override {
    seen.emplace_back(command == HostCommand::pause ? "PAUSE" : "HOST");
  }
  std::vector<std::string> seen;
};

using Seen = std::vector<std::string>;

TEST(Gamepads, EveryFaceAndShoulderButtonIsSpaceBackIsEscStartIsEnter) {
  // Walks through SDL's whole button range with a fresh router each time, so a key held by one
  // button cannot affect the next.
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    KeyRouter router;
    Log log;
    const int usage = key_of_button(button);
    // Usage 0 marks a button without a key, which is not passed to the router.
    if (usage != 0) router.button_down(KeyRouter::kFirstButton, usage, {}, 0.0, log);
    // Null means the button must give no key: the D-pad, the sticks and Guide end up here.
    const char* want = nullptr;
    switch (button) {
      case SDL_CONTROLLER_BUTTON_A:
      case SDL_CONTROLLER_BUTTON_B:
      case SDL_CONTROLLER_BUTTON_X:
      case SDL_CONTROLLER_BUTTON_Y:
      case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        want = "space";
        break;
      case SDL_CONTROLLER_BUTTON_BACK:
        want = "esc";
        break;
      case SDL_CONTROLLER_BUTTON_START:
        want = "enter";
        break;
      default:
        break;
    }
    EXPECT_EQ(log.seen, want != nullptr ? Seen{want} : Seen{})
        << SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    // The Guide button alone is the host's: it pauses.
    EXPECT_EQ(command_of_button(button) == HostCommand::pause,
              button == SDL_CONTROLLER_BUTTON_GUIDE);
  }
}

TEST(Gamepads, AButtonRepeatsAsAHeldKeyAndOnlyItsOwnReleaseStopsIt) {
  // Both buttons give Space, so only their ids tell them apart; a release matched by key would
  // stop the wrong one.
  constexpr int kSpace = hid("Space"), kA = KeyRouter::kFirstButton,
                kB = KeyRouter::kFirstButton + 1;
  KeyRouter router;
  Log log;
  router.button_down(kA, kSpace, {}, 0.0, log);
  // At 0.4 s the half-second delay is not over, so this adds nothing; the call at 0.5 gives the
  // second "space".
  router.repeat_due(0.4, {}, log);
  router.repeat_due(0.5, {}, log);
  EXPECT_EQ(log.seen, (Seen{"space", "space"}));
  // A second button held, the first let go: the second goes on repeating.
  router.button_down(kB, kSpace, {}, 0.6, log);
  router.button_up(kA);
  // The second button's press at 0.6 was the third "space", and its repeat falls due at 1.1. Had
  // the first button's release stopped it, the fourth would be missing.
  router.repeat_due(1.1, {}, log);
  EXPECT_EQ(log.seen, (Seen{"space", "space", "space", "space"}));
  router.button_up(kB);
  EXPECT_FALSE(router.next_repeat());
  // A key pressed after a button is the one that repeats, the button's release aside.
  router.button_down(kA, kSpace, {}, 2.0, log);
  // The key takes over the repeat at 2.1, so it is due at 2.6, and letting go of the button in
  // between must not cancel it.
  router.key_down(hid("KeyA"), {}, 2.1, log);
  router.button_up(kA);
  router.repeat_due(2.6, {}, log);
  EXPECT_EQ(log.seen.back(), "a");
}

// Pads through SDL itself: its virtual joystick, plugged in and out while running.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps SDL from taking over the interrupt signal, so Ctrl+C still ends the test program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  static int attach() {
    // Six axes, every controller button and no hats: the D-pad is pressed through buttons. The
    // result is a device index, which is what opening and detaching take.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }
  // Sets a virtual pad's button and lets the host's events run.
  void press(SDL_Joystick* pad, int button, bool down, double now) {
    // SDL only notes the new state here; the pump in run_events() turns it into an event.
    SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
    run_events(now);
  }
  void run_events(double now) {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) pads.handle(event, {}, now, router, log);
  }

  Gamepads pads;
  KeyRouter router;
  Log log;
};

TEST_F(VirtualPad, PluggedInAtAnyTimeItsButtonsArePresses) {
  const int index = attach();
  SDL_Joystick* pad = SDL_JoystickOpen(index);  // the test's own handle, to set buttons
  ASSERT_NE(pad, nullptr);
  // The pad's arrival is an event as well, and has to be handled before its buttons can count.
  run_events(0.0);
  press(pad, SDL_CONTROLLER_BUTTON_A, true, 0.0);
  press(pad, SDL_CONTROLLER_BUTTON_A, false, 0.1);
  press(pad, SDL_CONTROLLER_BUTTON_START, true, 0.2);
  press(pad, SDL_CONTROLLER_BUTTON_BACK, true, 0.3);
  // Adds nothing to the list expected below, as the D-pad has no key.
  press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true, 0.4);
  press(pad, SDL_CONTROLLER_BUTTON_GUIDE, true, 0.4);
  press(pad, SDL_CONTROLLER_BUTTON_GUIDE, false, 0.4);
  EXPECT_EQ(log.seen, (Seen{"space", "enter", "esc", "PAUSE"}));
  // Unplugged while Back is held: nothing repeats; plugged in again, it plays.
  router.repeat_due(0.35, {}, log);
  // The test gives up its own handle before it unplugs the pad.
  SDL_JoystickClose(pad);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  run_events(0.5);
  // No button-up was sent for Back, so the unplugging itself must have let go of its key.
  EXPECT_FALSE(router.next_repeat());
  const int again = attach();
  pad = SDL_JoystickOpen(again);
  run_events(1.0);
  // A different button from those before, on a new pad: its press must arrive with nothing left
  // over from the old one.
  press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true, 1.0);
  EXPECT_EQ(log.seen, (Seen{"space", "enter", "esc", "PAUSE", "space"}));
  SDL_JoystickClose(pad);
}

}  // namespace
}  // namespace tumblex::host
