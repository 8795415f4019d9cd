// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/key_router.hpp"

namespace tumblex::host {

void KeyRouter::key_down(int usage, Modifiers mods, double now, KeySink& sink) {
  if (const HostKey* key = host_key_of(kWindowHostKeys, usage, mods)) {
    // The Alt of Alt+Enter was the host's, not the game's.
    if (key->held == Held::alt) pending_alt_.reset();
    flush_alt(sink);
    typematic_.release_all();
    sink.host_command(key->command);
    return;
  }
  flush_alt(sink);
  const auto press = pc_key_press(usage, mods);
  if (!press) {
    typematic_.release_all();
    return;
  }
  if (is_alt_usage(usage))
    pending_alt_ = press;
  else
    sink.game_press(*press);
  typematic_.key_down(usage, now);
  repeat_usage_ = usage;
}

void KeyRouter::button_down(int button, int usage, Modifiers mods, double now, KeySink& sink) {
  flush_alt(sink);
  const auto press = pc_key_press(usage, mods);
  if (!press) return;
  sink.game_press(*press);
  typematic_.key_down(button, now);
  repeat_usage_ = usage;
}

void KeyRouter::button_up(int button) {
  typematic_.key_up(button);
}

void KeyRouter::key_up(int usage, KeySink& sink) {
  if (is_alt_usage(usage)) flush_alt(sink);
  typematic_.key_up(usage);
}

void KeyRouter::focus_lost() {
  // An Alt held as the window lost the keyboard went to the desktop (Alt+Tab).
  pending_alt_.reset();
  typematic_.release_all();
}

std::optional<double> KeyRouter::next_repeat() const {
  return typematic_.next_due();
}

void KeyRouter::repeat_due(double now, Modifiers mods, KeySink& sink) {
  if (!typematic_.due(now)) return;
  // Alt held down is a press of Alt after all, then repeats of it.
  if (pending_alt_)
    flush_alt(sink);
  else if (const auto press = pc_key_press(repeat_usage_, mods))
    sink.game_press(*press);
}

void KeyRouter::flush_alt(KeySink& sink) {
  if (!pending_alt_) return;
  const device::KeyPress press = *pending_alt_;
  pending_alt_.reset();
  sink.game_press(press);
}

}  // namespace tumblex::host
