// SPDX-License-Identifier: GPL-2.0-or-later
#include <emscripten.h>

#include <string_view>

#include "game/program_flow.hpp"
#include "host/web/web_app.hpp"

// The browser build: the page (web/page.js) loads this module, which runs the
// game's sessions from main and answers the page through the functions below.

namespace {
tumblex::host::WebApp* app = nullptr;
}

extern "C" {

// A block of sound for the page's audio node; now: the browser's clock in ms.
EMSCRIPTEN_KEEPALIVE const float* tumblex_audio_render(int count, double now) {
  static const float silence[tumblex::host::AudioOut::kMaxBlock] = {};
  return app != nullptr ? app->render_audio(count, now / 1000.0) : silence;
}

// After a block: whether the audio feed may stop pulling until the next sound.
EMSCRIPTEN_KEEPALIVE int tumblex_audio_idle() {
  return app != nullptr && app->audio_may_idle() ? 1 : 0;
}

// The start overlay was clicked.
EMSCRIPTEN_KEEPALIVE void tumblex_gate_press() {
  if (app != nullptr) app->open_gate();
}

// A button standing for a key (HID usage id) went down or up: a tap on the
// picture, the page's Esc button, a gamepad's button. time: the browser's clock in ms.
EMSCRIPTEN_KEEPALIVE void tumblex_button(int id, int usage, int down, double time) {
  if (app != nullptr) app->button(id, usage, down != 0, time / 1000.0);
}

// The page took a key going down for itself (its pause, its help).
EMSCRIPTEN_KEEPALIVE void tumblex_page_key() {
  if (app != nullptr) app->page_key();
}

// The page's pause on (1) or off (0).
EMSCRIPTEN_KEEPALIVE void tumblex_pause(int on) {
  if (app != nullptr) app->set_paused(on != 0);
}

// A control of the replay being watched: a WatchCommand's number.
EMSCRIPTEN_KEEPALIVE void tumblex_watch(int command) {
  if (app != nullptr) app->watch_command(command);
}

// A key script to replay, with the name of its file.
EMSCRIPTEN_KEEPALIVE void tumblex_replay(const char* text, const char* name) {
  if (app != nullptr) app->request_replay(text, name);
}

// The last session's trace (with ?trace) and recording, as text.
EMSCRIPTEN_KEEPALIVE const char* tumblex_trace() {
  return app != nullptr ? app->trace_text().c_str() : "";
}
EMSCRIPTEN_KEEPALIVE const char* tumblex_recording() {
  return app != nullptr ? app->recording_text().c_str() : "";
}

}  // extern "C"

int main() {
  static tumblex::host::WebApp the_app(tumblex::game::run_program);
  app = &the_app;
  the_app.run();
}
