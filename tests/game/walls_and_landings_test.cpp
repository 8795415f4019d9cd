// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/key.hpp"
#include "support/game_fixture.hpp"

namespace tumblex::game {
namespace {

using testing::GameFixture;

// Tries the rules of play one at a time: a test sets fields of the shared play state, calls the
// step methods concerned by hand, and reads back the state, the tones, the trace or the screen.
// The last two tests run the real frame loop instead, since they are about which step of a frame
// comes first.
struct Rules : GameFixture {};

TEST_F(Rules, AfterALeftPauseTheShipMeetsTheWallAgainFiveMovesLater) {
  play.ship_x = 40;
  play.ship_dx = -1.2f;
  const float expected[] = {38.8f, 37.6f, 36.4f, 35.2f};
  for (float x : expected) {
    game.move_ship();
    EXPECT_FLOAT_EQ(play.ship_x, x);
    game.left_wall_pause();
    EXPECT_EQ(host.waits, 0);
  }
  // On paper the fifth move gives 40 - 5 * 1.2 = 34; the float sum ends just below it, hence the
  // two strict bounds.
  game.move_ship();
  EXPECT_LT(play.ship_x, 34.0f);
  EXPECT_GT(play.ship_x, 33.9f);
  game.left_wall_pause();
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(play.ship_x, 40);
  EXPECT_EQ(play.ship_dx, -1.2f);  // the pause keeps the direction
}

TEST_F(Rules, RightWallPausesAtTheUnreducedSum) {
  struct Case {
    float dx;
    int moves;
    // With 1.2 the sum is 285 + 6 = 291 with rounding, so a range is allowed; with 1.0 it is
    // exactly 290, so both bounds are equal.
    float low, high;
  } cases[] = {{1.2f, 5, 291.0f, 291.3f}, {1.0f, 5, 290.0f, 290.0f}};
  for (const auto& c : cases) {
    play.ship_x = 285;
    play.ship_dx = c.dx;
    host.waits = 0;
    int moves = 0;
    float paused_at = 0;
    // The cap of 20 moves makes a pause that never comes a failed count instead of an endless
    // loop.
    while (host.waits == 0 && moves < 20) {
      game.move_ship();
      ++moves;
      // Must be read before the pause is tried, because the pause puts the ship back at 285.
      paused_at = play.ship_x;
      game.right_wall_pause();
    }
    EXPECT_EQ(moves, c.moves) << c.dx;
    EXPECT_GE(paused_at, c.low);
    EXPECT_LE(paused_at, c.high);
    EXPECT_EQ(play.ship_x, 285);
  }
}

TEST_F(Rules, AsteroidsMeetTheLandingLineAfter382_319_294Moves) {
  struct Case {
    float speed;
    int moves;
  } cases[] = {{0.5f, 382}, {0.6f, 319}, {0.65f, 294}};
  // The way down is 193 - 2 = 191, and the count is rounded up: 191 / 0.5 = 382, 191 / 0.6 = 318.3
  // so 319, 191 / 0.65 = 293.8 so 294.
  for (const auto& c : cases) {
    play.fall_speed = c.speed;
    play.rock_a_y = 2;
    int moves = 0;
    while (!(play.rock_a_y >= 193)) {
      game.move_rocks_and_shot();
      ++moves;
    }
    EXPECT_EQ(moves, c.moves) << c.speed;
    // Steps of 0.5 add up without rounding, so only this speed can be held to land on 193 exactly.
    if (c.speed == 0.5f) {
      EXPECT_EQ(play.rock_a_y, 193);
    }
  }
}

TEST_F(Rules, ALandingSweepsTakesALifeAndRespawns) {
  play.rock_a_y = 193;
  play.lives = 3;
  game.land_rock_a();
  EXPECT_EQ(tones(), 151);
  EXPECT_EQ(trace.lines.front(), R"({"ev":"tone","hz":300,"fast_ticks":3,"tick":0})");
  EXPECT_EQ(play.lives, 2);
  EXPECT_EQ(play.rock_a_y, 2);
  EXPECT_GE(play.rock_a_x, 40);
  EXPECT_LE(play.rock_a_x, 311);
  for (auto p : machine.display().pixels()) ASSERT_EQ(p, 0);  // the screen was cleared
}

// Two landings take two lives before the test for none left, which looks for exactly zero: from 1
// the count passes to -1 and play goes on, from 2 it stops at 0 and is lost.
TEST_F(Rules, BothAsteroidsLandingInOneFrame) {
  struct Case {
    float lives_before, lives_after;
    Outcome outcome;
  } cases[] = {{1, -1, Outcome::none}, {2, 0, Outcome::lose}, {3, 1, Outcome::none}};
  for (const auto& c : cases) {
    // Emptied so that each case counts only its own tones, 151 for each of the two landings.
    trace.lines.clear();
    play.lives = c.lives_before;
    play.rock_a_y = 193;
    play.rock_b_y = 193.2f;
    game.land_rock_a();
    game.land_rock_b();
    EXPECT_EQ(tones(), 302);
    EXPECT_EQ(play.lives, c.lives_after);
    EXPECT_EQ(game.lives_out_test(), c.outcome) << c.lives_before;
  }
}

TEST_F(Rules, ShotReturnsAtMinusOneOrBelowAndClearsTheScreen) {
  play.shot_y = -1;
  play.shot_dy = -18;
  // A lit pixel, so that the clearing can be seen.
  machine.set_pixel(5, 5, 15);
  game.shot_return();
  EXPECT_EQ(play.shot_y, 189);
  EXPECT_EQ(play.shot_dy, 0);
  EXPECT_EQ(machine.display().at(5, 5), 0);
  // Above -1 the shot is still on its way and keeps its speed.
  play.shot_y = -0.5f;
  play.shot_dy = -18;
  game.shot_return();
  EXPECT_EQ(play.shot_dy, -18);
}

TEST_F(Rules, WinNeedsExactly1000) {
  for (float score : {990.f, 1000.f, 1010.f}) {
    play.score = score;
    EXPECT_EQ(game.win_test(), score == 1000 ? Outcome::win : Outcome::none) << score;
  }
}

// Whole frames: the order of the end tests.
struct FrameOrder : GameFixture {
  Outcome run_one_frame_with(device::KeyPress key) {
    machine.press(key);
    return game.frame_loop();  // ends in this frame in every case below
  }
};

// The hit brings 990 to 1000 and the landing brings the lives from 1 to 0, so both endings are due
// in one frame and the outcome shows which is tested first.
TEST_F(FrameOrder, LivesOutComesBeforeTheWin) {
  play.score = 990;
  play.lives = 1;
  play.ship_x = 150;
  play.rock_a_x = 150;  // hit by the Space: 1000 points
  play.rock_b_x = 250;
  play.rock_b_y = 193;  // lands in the same frame: the last life
  EXPECT_EQ(run_one_frame_with({device::KeyPress::Kind::character, ' '}), Outcome::lose);
  EXPECT_EQ(play.score, 1000);
  EXPECT_EQ(play.lives, 0);
}

TEST_F(FrameOrder, EscLeavesBeforeAnyLaterStepOfItsFrame) {
  play.rock_a_y = 193;  // would land in this frame
  play.lives = 3;
  EXPECT_EQ(run_one_frame_with({device::KeyPress::Kind::character, 27}), Outcome::quit);
  EXPECT_EQ(play.lives, 3);
  EXPECT_EQ(play.rock_a_y, 193);
  EXPECT_EQ(tones(), 0);
}

}  // namespace
}  // namespace tumblex::game
