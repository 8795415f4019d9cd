// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/key.hpp"
#include "support/game_fixture.hpp"

namespace tumblex::game {
namespace {

using device::Key;
using testing::GameFixture;

struct Controls : GameFixture {
  // Puts the ship at x before this frame's move, moves it, and reads Space.
  void press_space_with_ship_at(float x, float dx) {
    play.ship_x = x;
    play.shot_x = x + 4;
    play.ship_dx = dx;
    game.move_ship();
    // The key is put straight into the play state, so no key has to be queued on the machine.
    play.key = Key::character(' ');
    game.fire_and_turn();
  }
};

// The first hit follows the moved ship: from 100, a dx of -1.2 gives 98.8 and hits start at 93,
// while 1.2 gives 101.2 and they start at 96. The last hit stays at 110 because the shot is set to
// 104 each time.
TEST_F(Controls, HitWindowsAroundTheShotAndTheMovedShip) {
  struct Case {
    float dx;
    int first_hit, last_hit;
  } cases[] = {{1.0f, 95, 110}, {-1.2f, 93, 110}, {1.2f, 96, 110}};
  for (const auto& c : cases) {
    for (int x = 80; x <= 125; ++x) {
      // Each press flips the turn count and may score, so both are reset; a score of 10 then means
      // exactly one hit.
      play.turn_count = 0;
      play.rock_a_x = static_cast<float>(x);
      play.rock_a_y = 150;
      play.rock_b_x = 300;  // out of every window
      play.score = 0;
      press_space_with_ship_at(100, c.dx);
      const bool hit = play.score == 10;
      EXPECT_EQ(hit, x >= c.first_hit && x <= c.last_hit) << "dx " << c.dx << " x " << x;
      if (hit) {
        EXPECT_EQ(play.rock_a_y, 2);
        EXPECT_GE(play.rock_a_x, 40);
        EXPECT_LE(play.rock_a_x, 291);
        EXPECT_EQ(play.rocks_left, 99);
      }
      // A hit takes one rock off, so the count is restored for the next check of 99.
      play.rocks_left = 100;
    }
  }
}

TEST_F(Controls, SpaceAlternatesTheDirectionFirstKeepingItRight) {
  const std::pair<float, float> after[] = {{1, 1.2f}, {0, -1.2f}, {1, 1.2f}, {0, -1.2f}};
  // Both rocks stand out of reach, so only the turning is tested.
  play.rock_a_x = play.rock_b_x = 300;
  for (const auto& [turns, dx] : after) {
    press_space_with_ship_at(150, play.ship_dx);
    EXPECT_EQ(play.turn_count, turns);
    EXPECT_EQ(play.ship_dx, dx);
    EXPECT_EQ(play.shot_dy, -18);
  }
}

TEST_F(Controls, RandomDrawsPerPress) {
  struct Case {
    float a_x, b_x;
    int draws, score;
  } cases[] = {{300, 300, 0, 0}, {100, 300, 2, 10}, {300, 100, 2, 10}, {100, 104, 4, 20}};
  for (const auto& c : cases) {
    play.rock_a_x = c.a_x;
    play.rock_b_x = c.b_x;
    play.score = 0;
    // A copy of the generator is stepped ahead by the expected draws. Equal states afterwards show
    // that the press drew neither more nor fewer: two for each rock hit, none for a miss.
    device::Random expected = machine.random_state();
    for (int i = 0; i < c.draws; ++i) expected.next();
    press_space_with_ship_at(100, 1);
    EXPECT_EQ(machine.random_state().state(), expected.state()) << c.a_x << " " << c.b_x;
    EXPECT_EQ(play.score, c.score);
  }
}

TEST_F(Controls, ShotInFlightKeepsItsHeightWhileTheTurnAndHitsHappen) {
  // A shot already at 99 must not be set back to its start by another press, yet the press still
  // scores and turns the ship.
  play.shot_y = 99;
  play.shot_dy = -18;
  play.rock_a_x = 100;
  play.rock_b_x = 300;
  press_space_with_ship_at(100, 1);
  EXPECT_EQ(play.shot_y, 99);
  EXPECT_EQ(play.score, 10);
  EXPECT_EQ(play.turn_count, 1);
}

TEST_F(Controls, OtherKeysChangeNothingAndEscQuits) {
  const Key keys[] = {Key(), Key::character('a'), Key::character('\r'), Key::extended(57),
                      Key::extended(72)};
  for (const auto& key : keys) {
    // The copy is taken afresh for each key, so a change is blamed on the key that made it.
    const PlayState before = play;
    play.key = key;
    game.fire_and_turn();
    EXPECT_EQ(game.quit_step(), Outcome::none);
    EXPECT_EQ(play.ship_dx, before.ship_dx);
    EXPECT_EQ(play.shot_dy, before.shot_dy);
    EXPECT_EQ(play.turn_count, before.turn_count);
  }
  play.key = Key::character(27);
  EXPECT_EQ(game.quit_step(), Outcome::quit);
}

}  // namespace
}  // namespace tumblex::game
