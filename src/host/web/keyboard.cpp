#include "host/web/keyboard.hpp"

#include "host/common/pc_keyboard.hpp"
#include "host/web/page.hpp"

namespace tumblex::host {
namespace {

constexpr bool kCapture = true;

bool is_modifier_usage(int usage) {
  return usage >= 224 && usage <= 231;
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
  // Key releases are not seen while the page has no focus.
  static_cast<Keyboard*>(self)->typematic_.release_all();
  return EM_FALSE;
}

EM_BOOL Keyboard::on_visibility(int, const EmscriptenVisibilityChangeEvent*, void* self) {
  static_cast<Keyboard*>(self)->typematic_.release_all();
  return EM_FALSE;
}

bool Keyboard::key_down(const EmscriptenKeyboardEvent& event) {
  const int usage = hid_usage_of_code(event.code);
  if (usage == 0) return false;
  if (!is_modifier_usage(usage) && (event.ctrlKey || event.altKey || event.metaKey)) return false;
  const Modifiers mods{event.shiftKey != 0, event.ctrlKey != 0, event.altKey != 0};
  const auto press = pc_key_press(usage, mods);
  if (!press) return false;
  if (event.repeat) return true;  // the PC's own repeat stands in for the browser's
  const double time = event_time(event);
  if (target_.key_pressed(*press, time)) {
    typematic_.key_down(usage, time);
    repeat_press_ = *press;
  } else {
    typematic_.release_all();
  }
  return true;
}

void Keyboard::key_up(const EmscriptenKeyboardEvent& event) {
  typematic_.key_up(hid_usage_of_code(event.code));
}

void Keyboard::poll(double now) {
  while (const auto at = typematic_.due(now)) target_.key_pressed(repeat_press_, *at);
}

}  // namespace tumblex::host
