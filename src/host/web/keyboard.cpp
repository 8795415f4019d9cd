// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/keyboard.hpp"

#include <string_view>

#include "host/common/keys/pc_keyboard.hpp"
#include "host/web/page.hpp"

namespace tumblex::host {
namespace {

constexpr bool kCapture = true;

// Shift and Alt alone reach the game when let go or when another key goes
// down, so that those of the page's own keys (Alt+M, ?) never do.
bool is_held_back_usage(int usage) {
  return usage == hid("ShiftLeft") || usage == hid("ShiftRight") || usage == hid("AltLeft") ||
         usage == hid("AltRight");
}

// The page's own keys with Alt (web/page_keys.js): Alt+M, to the page's controls.
bool is_page_key(const EmscriptenKeyboardEvent& event) {
  return event.altKey && !event.ctrlKey && !event.metaKey && std::string_view(event.code) == "KeyM";
}

// The event's own time when the browser gives one on the same clock, else now.
double event_time(const EmscriptenKeyboardEvent& event) {
  const double now = page::real_now();
  const double stamped = event.timestamp / 1000.0;
  return stamped > 0.0 && stamped <= now ? stamped : now;
}

}  // namespace

Keyboard::Keyboard(KeyTarget& target) : target_(target) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, kCapture, on_key_down);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, kCapture, on_key_up);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, kCapture, on_blur);
  emscripten_set_visibilitychange_callback(this, kCapture, on_visibility);
}

EM_BOOL Keyboard::on_key_down(int, const EmscriptenKeyboardEvent* event, void* self) {
  return static_cast<Keyboard*>(self)->key_down(*event) ? EM_TRUE : EM_FALSE;
}

EM_BOOL Keyboard::on_key_up(int, const EmscriptenKeyboardEvent* event, void* self) {
  static_cast<Keyboard*>(self)->key_up(*event);
  return EM_FALSE;
}

EM_BOOL Keyboard::on_blur(int, const EmscriptenFocusEvent*, void* self) {
  // Key releases are not seen while the page has no focus; an Alt held as it
  // went to the desktop (Alt+Tab).
  static_cast<Keyboard*>(self)->release_all();
  return EM_FALSE;
}

void Keyboard::release_all() {
  typematic_.release_all();
  pending_modifier_.reset();
}

EM_BOOL Keyboard::on_visibility(int, const EmscriptenVisibilityChangeEvent*, void* self) {
  static_cast<Keyboard*>(self)->typematic_.release_all();
  return EM_FALSE;
}

bool Keyboard::key_down(const EmscriptenKeyboardEvent& event) {
  const int usage = hid_usage_of_code(event.code);
  if (usage == 0) return false;
  if (!is_modifier_usage(usage) && (event.ctrlKey || event.altKey || event.metaKey)) {
    if (is_page_key(event))
      pending_modifier_.reset();  // that Alt was the page's
    else if (!event.repeat)
      flush_modifier(event_time(event));
    // The key pressed last repeats, and this one is not the game's: the held Alt stops.
    typematic_.release_all();
    return false;
  }
  const Modifiers mods{event.shiftKey != 0, event.ctrlKey != 0, event.altKey != 0};
  const auto press = pc_key_press(usage, mods);
  if (!press) return false;
  if (event.repeat) return true;  // the PC's own repeat stands in for the browser's
  const double time = event_time(event);
  flush_modifier(time);
  if (is_held_back_usage(usage)) {
    pending_modifier_ = *press;
    typematic_.key_down(usage, time);  // held, it becomes a press after the delay
    repeat_press_ = *press;
    return true;
  }
  if (target_.key_pressed(*press, time)) {
    typematic_.key_down(usage, time);
    repeat_press_ = *press;
  } else {
    typematic_.release_all();
  }
  return true;
}

void Keyboard::key_up(const EmscriptenKeyboardEvent& event) {
  const int usage = hid_usage_of_code(event.code);
  if (is_held_back_usage(usage)) flush_modifier(event_time(event));
  typematic_.key_up(usage);
}

void Keyboard::flush_modifier(double time) {
  if (!pending_modifier_) return;
  const device::KeyPress press = *pending_modifier_;
  pending_modifier_.reset();
  if (!target_.key_pressed(press, time)) typematic_.release_all();
}

void Keyboard::button(int id, int usage, bool down, double time) {
  if (!down) {
    typematic_.key_up(id);
    return;
  }
  const auto press = pc_key_press(usage, {});
  if (!press) return;
  flush_modifier(time);
  if (target_.key_pressed(*press, time)) {
    typematic_.key_down(id, time);
    repeat_press_ = *press;
  } else {
    typematic_.release_all();
  }
}

void Keyboard::poll(double now) {
  while (const auto at = typematic_.due(now)) {
    if (pending_modifier_)
      flush_modifier(*at);
    else
      target_.key_pressed(repeat_press_, *at);
  }
}

}  // namespace tumblex::host
