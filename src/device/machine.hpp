// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string_view>

#include "device/display.hpp"
#include "device/host.hpp"
#include "device/image.hpp"
#include "device/key.hpp"
#include "device/keyboard.hpp"
#include "device/random.hpp"
#include "device/text.hpp"
#include "device/trace.hpp"
#include "device/virtual_time.hpp"

namespace tumblex::device {

// The machine the game runs on: display and text, keyboard, clock, random
// numbers and speaker, with virtual time that moves only inside the calls that
// wait (the clock read after a clock read, a tone, a tune and a wait for a key).
class Machine {
 public:
  // start_tick: the timer tick since midnight when the program starts.
  Machine(Host& host, std::uint64_t start_tick);

  // Display services.
  void set_mode();
  void clear_screen();
  void set_colour(int c);
  void set_pixel(float x, float y, int c = Display::kCurrentColour);
  void line(float x1, float y1, float x2, float y2, int c = Display::kCurrentColour);
  void fill_box(float x1, float y1, float x2, float y2, int c = Display::kCurrentColour);
  // A box about each point, then its dot (see Display::fill_boxes_around_points).
  void fill_boxes_around_points(std::span<const Point> points, float half_width, float half_height,
                                int box_c, int dot_c);
  Image capture(float x1, float y1, float x2, float y2);
  void draw_xor(float x, float y, const Image& image);
  void locate(int row, int column);
  void print(std::string_view text, bool newline = true);
  void print_number(float value, bool newline = true);

  // Keyboard, clock, random numbers and sound.
  Key read_key();
  // Waits for a new key press; what the press produces stays queued. `what`
  // names the wait for the host's pictures.
  void wait_for_key(std::string_view what);
  float read_clock();
  void seed(double value);
  float random();
  void tone(float hz, float ticks);
  void play_tune(std::string_view text);
  // Writes the exit record; the program returns 0 after it.
  void end_program();

  // Hooks for the game's own records.
  Trace& trace() { return trace_; }
  void frame_ends(int frame) { host_.frame_ends(*this, frame); }

  // For hosts.
  void press(const KeyPress& press) { keys_.press(press); }
  Time now() const { return now_; }
  std::uint64_t start_tick() const { return start_tick_; }
  // Ticks since the start of the run, as the trace counts them.
  long long tick() const { return static_cast<long long>(tick_of(now_) - start_tick_); }
  Time sound_end() const { return sound_end_; }
  const Display& display() const { return display_; }
  const KeyQueue& keys() const { return keys_; }
  const Random& random_state() const { return random_; }

 private:
  enum class Call : std::uint8_t { other, clock };
  void other_call() { last_call_ = Call::other; }
  void move_to(Time t);

  Host& host_;
  Display display_;
  TextGrid text_{display_};
  KeyQueue keys_;
  Random random_;
  Trace trace_;
  std::uint64_t start_tick_;
  Time now_;
  Time sound_end_;
  Call last_call_ = Call::other;
};

}  // namespace tumblex::device
