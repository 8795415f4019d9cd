// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/machine.hpp"

#include <algorithm>

#include "device/halt.hpp"
#include "device/rounding.hpp"
#include "device/tune.hpp"

namespace tumblex::device {
namespace {

// Each service forwards to the display, text, key queue, random generator or host, and this class
// adds the virtual time between them. Services other than the clock read first mark themselves
// through other_call, so that only two clock reads in a row wait for a tick. now_ is the program's
// time and sound_end_ the end of the sound queued so far, which may lie ahead of it.
constexpr int kLowestTone = 37;
constexpr int kHighestTone = 32767;

}  // namespace

// With sound_end_ equal to now_ nothing is queued, so a first tone starts at once.
Machine::Machine(Host& host, std::uint64_t start_tick)
    : host_(host),
      start_tick_(start_tick),
      now_(start_of_tick(start_tick)),
      sound_end_(start_of_tick(start_tick)) {}

// Ignoring times not after now_ keeps time from running back and keeps the host's promise that to
// > from. now_ changes after the host returns, so during time_moves the host still reads the old
// time.
void Machine::move_to(Time t) {
  if (t <= now_) return;
  host_.time_moves(*this, now_, t);
  now_ = t;
}

void Machine::set_mode() {
  other_call();
  // Setting the mode again leaves the picture and the text position as they are.
  if (display_.mode_set()) return;
  display_.set_mode();
  text_.home();
}

void Machine::clear_screen() {
  other_call();
  display_.clear();
  text_.home();
}

void Machine::set_colour(int c) {
  other_call();
  display_.set_colour(c);
}

void Machine::set_pixel(float x, float y, int c) {
  other_call();
  display_.set_pixel(x, y, c);
}

void Machine::line(float x1, float y1, float x2, float y2, int c) {
  other_call();
  display_.line(x1, y1, x2, y2, c);
}

void Machine::fill_box(float x1, float y1, float x2, float y2, int c) {
  other_call();
  display_.fill_box(x1, y1, x2, y2, c);
}

void Machine::fill_boxes_around_points(std::span<const Point> points, float half_width,
                                       float half_height, int box_c, int dot_c) {
  other_call();
  display_.fill_boxes_around_points(points, half_width, half_height, box_c, dot_c);
}

Image Machine::capture(float x1, float y1, float x2, float y2) {
  other_call();
  return display_.capture(x1, y1, x2, y2);
}

void Machine::draw_xor(float x, float y, const Image& image) {
  other_call();
  display_.draw_xor(x, y, image);
}

void Machine::locate(int row, int column) {
  other_call();
  text_.locate(row, column);
}

void Machine::print(std::string_view text, bool newline) {
  other_call();
  text_.print(text, newline);
}

void Machine::print_number(float value, bool newline) {
  other_call();
  text_.print_number(value, newline);
}

Key Machine::read_key() {
  other_call();
  return keys_.take();
}

void Machine::wait_for_key(std::string_view what) {
  other_call();
  host_.wait_begins(*this, what);
  const Time pressed = host_.wait_for_press(*this, now_);
  // The host has already passed the time up to the press, so now_ is set without move_to; max
  // holds it if the host returns an earlier time.
  now_ = std::max(now_, pressed);
}

float Machine::read_clock() {
  // The clock changes only at a tick: a read straight after another read waits
  // for the next one.
  if (last_call_ == Call::clock) move_to(start_of_tick(tick_of(now_) + 1));
  // Marked after the move, so a loop that only reads the clock advances one tick per read after
  // its first.
  last_call_ = Call::clock;
  return clock_seconds_of_tick(tick_of(now_));
}

void Machine::seed(double value) {
  other_call();
  random_.seed(value);
}

float Machine::random() {
  other_call();
  return random_.next();
}

void Machine::tone(float hz, float ticks) {
  other_call();
  const int whole_hz = round_half_even(hz);
  // The range applies to the rounded frequency: 36.5 becomes 36 and is refused. The negated
  // comparison also refuses a NaN length.
  if (whole_hz < kLowestTone || whole_hz > kHighestTone || !(ticks >= 0.0f) || ticks > 65535.0f)
    illegal_function_call();
  // Wait until the tone already queued has under two fast ticks left.
  if (sound_end_ > now_ + kPeriodsPerFastTick) move_to(sound_end_ - kPeriodsPerFastTick);
  // The length is rounded before the half is added: 1 tick gives 22 units, then 33 fast ticks.
  const auto units = static_cast<Time>(round_half_even(22.0 * static_cast<double>(ticks)));
  const Time fast_ticks = units + units / 2;
  // Starting at the later of the two times keeps this tone from overlapping the one before.
  const SoundPart part{std::max(now_, sound_end_), fast_ticks * kPeriodsPerFastTick, whole_hz};
  sound_end_ = part.start + part.length;
  host_.sound(part);
  if (trace_.on())
    trace_.begin("tone")
        .field("hz", whole_hz)
        .field("fast_ticks", static_cast<long long>(fast_ticks))
        .field("tick", tick())
        .end();
}

void Machine::play_tune(std::string_view text) {
  other_call();
  Tune tune;
  // Parsed before anything is traced or sounded, so refused text leaves neither a record nor part
  // of a tune.
  if (!parse_tune(text, tune)) illegal_function_call();
  Time at = std::max(now_, sound_end_);
  if (trace_.on()) trace_.begin("tune").field("text", text).field("tick", tick()).end();
  for (std::size_t i = 0; i < tune.size; ++i) {
    const SoundPart part{at, tune.parts[i].fast_ticks * kPeriodsPerFastTick, tune.parts[i].hz};
    host_.sound(part);
    at += part.length;
  }
  // Set before the move so that the host sees the tune's end while time passes. Unlike tone, this
  // returns only when the sound is over.
  sound_end_ = at;
  move_to(at);
}

// Moves no time, so a tone still queued is not waited out.
void Machine::end_program() {
  other_call();
  if (trace_.on()) trace_.begin("exit").field("status", 0).field("tick", tick()).end();
}

}  // namespace tumblex::device
