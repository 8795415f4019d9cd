// Plays the game by itself to make key scripts for the golden runs: it presses
// Space when an asteroid will be in line at the next frame, turns towards the
// lowest asteroid, and ends every wait at once. Its presses go through the live
// key rules, so the script it writes replays to the same game.
//
//   tumblex_autoplay win|lose START OUT.keys
//
// Tries start ticks from START upwards until a game ends the way asked for.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "game/game.hpp"
#include "host/common/keys/live_keys.hpp"
#include "host/common/recordings/key_recorder.hpp"

namespace tumblex {
namespace {

using device::KeyPress;
using device::Time;
using K = KeyPress::Kind;

class AutoPlayer : public device::Host {
 public:
  AutoPlayer(bool aim, host::KeyRecorder& recorder) : aim_(aim), keys_(&recorder) {}
  // The game whose play it watches.
  void watch(const game::PlayState& play) { play_ = &play; }

  void time_moves(device::Machine& m, Time from, Time to) override {
    if (device::tick_of(to) != device::tick_of(from) && in_play_) decide();
    keys_.time_moves(m, from, to);
  }
  Time wait_for_press(device::Machine& m, Time now) override {
    if (const auto at = keys_.press_for_wait(m, now)) return *at;
    if (++waits_ > 400) throw device::Halt{0, nullptr};  // a game that never ends
    in_play_ = waits_ >= 2;
    // A wall pause ends with Space when that press turns the ship away from the wall.
    const auto& p = *play_;
    const bool turn_away =
        in_play_ && aim_ && (p.ship_x == 40 || (p.ship_x == 285 && p.turn_count == 1));
    const KeyPress press = turn_away ? KeyPress{K::character, ' '} : KeyPress{K::modifier, 1};
    const host::RealTimePacer pacer(now, 0);
    return keys_.player_ends_wait(m, pacer, now, 0, press);
  }
  void frame_ends(device::Machine& m, int) override {
    if (m.tick() > 40000) throw device::Halt{0, nullptr};
  }

 private:
  // Called at the frame's wait: the key pressed now is read by the next frame,
  // after this frame's move; the next frame then moves once more before its test.
  void decide() {
    const auto& p = *play_;
    if (!aim_) return;
    const float dx_now = p.ship_dx;
    const float shot_x = p.ship_x + dx_now + 4;
    const float ship_x = p.ship_x + dx_now + dx_now;
    const bool a = game::Game::rock_in_line(p.rock_a_x, shot_x, ship_x);
    const bool b = game::Game::rock_in_line(p.rock_b_x, shot_x, ship_x);
    bool press = a || b;
    if (a && b && p.score == 990) press = false;  // 1010 would never win
    if (!press) {
      // Turn towards the lowest asteroid when moving away from it.
      const bool a_lower = p.rock_a_y > p.rock_b_y;
      const float target = a_lower ? p.rock_a_x : p.rock_b_x;
      const bool moving_right = p.ship_dx > 0;
      const bool away = moving_right ? target < p.ship_x - 8 : target > p.ship_x + 8;
      // A press moves the ship right on odd presses and left on even ones.
      const bool press_turns = p.turn_count == 1 ? moving_right : !moving_right;
      press = away && press_turns && p.shot_dy == 0;
    }
    if (press) keys_.player_pressed({K::character, ' '});
  }

  bool aim_;
  const game::PlayState* play_ = nullptr;
  host::LiveKeys keys_;
  int waits_ = 0;
  bool in_play_ = false;
};

// A sink that remembers how play ended.
class EndSink : public device::TraceSink {
 public:
  void write_line(std::string_view line) override {
    if (std::getenv("AUTOPLAY_TRACE"))
      std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    if (line.find("\"end\":\"win\"") != std::string_view::npos) outcome = "win";
    if (line.find("\"end\":\"lose\"") != std::string_view::npos) outcome = "lose";
  }
  std::string outcome;
};

}  // namespace
}  // namespace tumblex

int main(int argc, char** argv) {
  using namespace tumblex;
  if (argc != 4) {
    std::fputs("usage: tumblex_autoplay win|lose START OUT.keys\n", stderr);
    return 2;
  }
  const std::string goal = argv[1];
  const std::uint64_t first = std::strtoull(argv[2], nullptr, 10);
  for (std::uint64_t start = first; start < first + 200; ++start) {
    host::KeyRecorder recorder;
    std::string error;
    if (!recorder.open(argv[3], start % device::kTicksPerDay, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    AutoPlayer player(goal == "win", recorder);
    device::Machine machine(player, start % device::kTicksPerDay);
    EndSink sink;
    machine.trace().attach(&sink);
    game::Game game(machine);
    player.watch(game.play());
    try {
      game.run();
    } catch (const device::Halt&) {
    }
    recorder.close(error);
    if (sink.outcome == goal) {
      std::printf("start %llu: %s\n", static_cast<unsigned long long>(start), goal.c_str());
      return 0;
    }
  }
  std::fputs("no start tick gave that ending\n", stderr);
  return 1;
}
