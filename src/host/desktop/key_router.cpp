#include "host/desktop/key_router.hpp"

namespace tumblex::host {
namespace {

constexpr int kHidKeypadEnter = 88;
constexpr int kHidAltLeft = 226;
constexpr int kHidAltRight = 230;

bool is_alt(int usage) {
  return usage == kHidAltLeft || usage == kHidAltRight;
}

std::optional<HostKey> host_key_of(int usage, Modifiers mods) {
  if (usage == kHidF11) return HostKey::toggle_fullscreen;
  if (usage == kHidF12) return HostKey::screenshot;
  if ((usage == kHidEnter || usage == kHidKeypadEnter) && mods.alt)
    return HostKey::toggle_fullscreen;
  if (usage == kHidC && mods.ctrl && !mods.alt) return HostKey::quit;
  return std::nullopt;
}

}  // namespace

void KeyRouter::key_down(int usage, Modifiers mods, double now, KeySink& sink) {
  if (const auto key = host_key_of(usage, mods)) {
    // The Alt of Alt+Enter was the host's, not the game's.
    if (*key == HostKey::toggle_fullscreen && mods.alt) pending_alt_.reset();
    flush_alt(sink);
    typematic_.release_all();
    sink.host_key(*key);
    return;
  }
  flush_alt(sink);
  const auto press = pc_key_press(usage, mods);
  if (!press) {
    typematic_.release_all();
    return;
  }
  if (is_alt(usage))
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
  if (is_alt(usage)) flush_alt(sink);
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
