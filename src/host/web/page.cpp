// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/page.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "device/display.hpp"
#include "device/virtual_time.hpp"

// The page's side is the global tumblexPage of web/page.js. The bodies are
// JavaScript, which clang-format would break.
// clang-format off
EM_JS(void, js_show_picture, (const std::uint8_t* rgba, int size), {
  const shown = tumblexPage.shownPicture;
  // The same view while the module's memory stays where it is.
  if (!shown || shown.buffer !== HEAPU8.buffer || shown.byteOffset !== rgba)
    tumblexPage.shownPicture = new Uint8ClampedArray(HEAPU8.buffer, rgba, size);
  tumblexPage.present(tumblexPage.shownPicture);
});
// A string_view need not end in a zero byte, so its length crosses with the pointer. UTF8ToString
// stops at that length or at the first zero byte, whichever comes first, and an empty view gives
// an empty string.
EM_JS(void, js_wait_begins, (const char* what, int size),
      { tumblexPage.waitBegins(UTF8ToString(what, size)); });
// The kind crosses without a length and is read up to its zero byte, so it must be a terminated
// string; the name need not be.
EM_JS(void, js_session_begins, (const char* kind, const char* name, int size),
      { tumblexPage.sessionBegins(UTF8ToString(kind), UTF8ToString(name, size)); });
EM_JS(void, js_session_ends, (const char* kind, int status, const char* report, int size),
      { tumblexPage.sessionEnds(UTF8ToString(kind), status, UTF8ToString(report, size)); });
EM_JS(void, js_play_goes_on, (), { tumblexPage.playGoesOn(); });
EM_JS(void, js_show_gate, (const char* text), { tumblexPage.showGate(UTF8ToString(text)); });
EM_JS(void, js_gate_opened, (), { tumblexPage.gateOpened(); });
EM_JS(void, js_paused_shown, (int paused), { tumblexPage.pausedShown(paused !== 0); });
EM_JS(void, js_message, (const char* text, int size),
      { tumblexPage.message(UTF8ToString(text, size)); });
EM_JS(void, js_claims_shown, (const char* text, int size, int holds),
      { tumblexPage.claimsShown(UTF8ToString(text, size), holds !== 0); });
// A page that defines no watchShown ignores the call instead of throwing.
EM_JS(void, js_watch_shown, (int on, const char* text, int size, int frame, int paused, int seeking), {
  if (tumblexPage.watchShown)
    tumblexPage.watchShown(on !== 0, UTF8ToString(text, size), frame, paused !== 0, seeking !== 0);
});
// A sleep that wake() ends early: the page resumes the module when the timer
// fires or when it is woken, whichever comes first.
EM_ASYNC_JS(void, js_sleep, (double ms), {
  await new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      tumblexPage.wakeSleep = null;
      resolve();
    };
    const timer = setTimeout(done, ms);
    tumblexPage.wakeSleep = done;
  });
});
// wakeSleep is null unless a sleep is under way. A wake outside one does nothing and is not
// remembered: the next sleep still runs its full time.
EM_JS(void, js_wake, (), {
  if (tumblexPage.wakeSleep) tumblexPage.wakeSleep();
});
// Only the presence of the name in the query counts: both ?name and ?name=0 give 1.
EM_JS(int, js_has_option, (const char* name),
      { return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0; });
// Seconds since local midnight by the wall clock: 01:02:03.500 gives (1 * 60 + 2) * 60 + 3 + 0.5 =
// 3723.5.
EM_JS(double, js_local_seconds, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) + d.getMilliseconds() / 1000;
});
// clang-format on

namespace tumblex::host::page {

double real_now() {
  return emscripten_get_now() / 1000.0;
}

// May return early through wake(), or after one second of a longer wait, so a caller waiting for a
// set time must look at the clock again.
void sleep(double seconds) {
  // Rounded up so that the timer is not set short of the time asked: 0.0163 s becomes 17 ms. Zero
  // or less still waits 1 ms, which gives the browser a turn.
  const double ms = std::ceil(seconds * 1000.0);
  js_sleep(std::clamp(ms, 1.0, 1000.0));
}

void wake() {
  js_wake();
}

// Follows the time of day, so it starts over at midnight and jumps when the local clock is
// changed; real_now suits measuring intervals.
std::uint64_t local_tick_now() {
  return device::tick_of_day(js_local_seconds());
}

bool has_option(const char* name) {
  return js_has_option(name) != 0;
}

// `rgba` must point at a whole screen, 320 * 200 * 4 = 256000 bytes. The page gets a view of that
// memory, not a copy, and a caller that keeps one buffer lets the view be reused.
void show_picture(const std::uint8_t* rgba) {
  js_show_picture(rgba, device::kScreenWidth * device::kScreenHeight * 4);
}

void wait_begins(std::string_view what) {
  js_wait_begins(what.data(), static_cast<int>(what.size()));
}

void play_goes_on() {
  js_play_goes_on();
}

void session_begins(const char* kind, std::string_view name) {
  js_session_begins(kind, name.data(), static_cast<int>(name.size()));
}

void session_ends(const char* kind, int status, std::string_view report) {
  js_session_ends(kind, status, report.data(), static_cast<int>(report.size()));
}

void show_gate(const char* text) {
  js_show_gate(text);
}
void gate_opened() {
  js_gate_opened();
}

void paused_shown(bool paused) {
  js_paused_shown(paused ? 1 : 0);
}

void claims_shown(std::string_view text, bool holds) {
  js_claims_shown(text.data(), static_cast<int>(text.size()), holds ? 1 : 0);
}

void watch_shown(bool on, std::string_view readout, int frame, bool paused, bool seeking) {
  js_watch_shown(on ? 1 : 0, readout.data(), static_cast<int>(readout.size()), frame,
                 paused ? 1 : 0, seeking ? 1 : 0);
}

void message(std::string_view text) {
  js_message(text.data(), static_cast<int>(text.size()));
}

}  // namespace tumblex::host::page
