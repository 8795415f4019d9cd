// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/desktop/desktop_host.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "device/halt.hpp"
#include "host/common/keys/watch_keys.hpp"
#include "host/desktop/display_loss.hpp"
#include "host/desktop/real_clock.hpp"
#include "host/desktop/screenshot.hpp"
#include "host/desktop/stop_signals.hpp"

namespace tumblex::host {
namespace {

Modifiers modifiers_of(Uint16 mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

// The panels, lines of at most 36 characters (the width of the picture, in its font).
std::vector<std::string> pause_panel() {
  return {"Paused", "", "Pause, F9 or a click: go on", "F1: the keys"};
}

std::vector<std::string> help_panel(const std::vector<KeyHelp>& help) {
  std::vector<std::string> lines{"Keys", ""};
  std::size_t width = 0;
  for (const KeyHelp& line : help) width = std::max(width, line.keys.size());
  for (const KeyHelp& line : help) {
    if (line.keys.empty() && line.what.empty()) {
      lines.emplace_back();
      continue;
    }
    std::string text = line.keys;
    text.resize(width + 2, ' ');
    lines.push_back(text + line.what);
  }
  lines.emplace_back();
  lines.emplace_back("F1 or Esc: back");
  return lines;
}

}  // namespace

DesktopHost::DesktopHost(const DesktopParts& parts, device::Time start, double real_start)
    : parts_(parts),
      core_(*this, parts.keys, start, real_start, parts.watch),
      display_wait_(parts.window.sdl_window()) {
  paced(core_.pacer());
  if (parts_.log != nullptr) parts_.log->event("renderer", parts_.window.renderer_name());
}

bool DesktopHost::stop_asked() const {
  return quit_ || stop_signalled() || display_lost();
}

double DesktopHost::real_now() {
  return real_seconds();
}

void DesktopHost::paced(const RealTimePacer& pacer) {
  parts_.speaker.follow(pacer.virtual_at(0.0));
  if (parts_.trace != nullptr) parts_.trace->flush();
}

void DesktopHost::keys_delivered() {
  if (parts_.log != nullptr) parts_.log->event("deliver");
}

void DesktopHost::wait_begins(const device::Machine& /*machine*/, std::string_view what) {
  if (parts_.log != nullptr) parts_.log->event("wait", what);
  if (parts_.trace != nullptr) parts_.trace->flush();
  ++waits_;
  if (parts_.capture_dir.empty()) return;
  char name[64];
  std::snprintf(name, sizeof name, "/%04d-%.*s.bmp", waits_, static_cast<int>(what.size()),
                what.data());
  capture_name_ = parts_.capture_dir + name;
}

void DesktopHost::frame_ends(const device::Machine& /*machine*/, int frame) {
  if (parts_.log != nullptr) parts_.log->event("frame", frame);
}

void DesktopHost::sound(const device::SoundPart& part) {
  parts_.speaker.add(part);
}

void DesktopHost::redraw() {
  redraw_ = false;
  if (!parts_.window.draw()) return;
  if (!capture_name_.empty()) capture();
  parts_.window.present();
}

void DesktopHost::show(Shown shown) {
  if (shown == shown_) return;
  const bool paused = shown != Shown::nothing;
  shown_ = shown;
  if (paused && !core_.host_paused()) {
    parts_.speaker.hold(true);
    core_.set_host_paused(true);
    // What was held down stays with the desktop: no repeat of it when going on.
    router_.focus_lost();
  } else if (!paused && core_.host_paused()) {
    // The timeline moves on by the pause (paced) before the speaker goes on.
    core_.set_host_paused(false);
    parts_.speaker.hold(false);
  }
  if (parts_.log != nullptr)
    parts_.log->event("pause", shown == Shown::help ? "help" : paused ? "on" : "off");
  parts_.window.set_overlay(shown == Shown::help    ? help_panel(parts_.help)
                            : shown == Shown::pause ? pause_panel()
                                                    : std::vector<std::string>{});
  if (paused && !parts_.capture_dir.empty())
    capture_name_ = parts_.capture_dir + (shown == Shown::help ? "/help-" : "/paused-") +
                    std::to_string(++pauses_) + ".bmp";
  redraw_ = true;
  show_title();
}

void DesktopHost::pause_if_away() {
  look_at_window_ = false;
  const Uint32 flags = SDL_GetWindowFlags(parts_.window.sdl_window());
  const bool away = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0 ||
                    (flags & SDL_WINDOW_INPUT_FOCUS) == 0;
  // Coming back does not go on by itself.
  if (away && parts_.pause_on_focus_loss && shown_ == Shown::nothing) show(Shown::pause);
}

void DesktopHost::toggle_help() {
  if (shown_ == Shown::help) {
    show(paused_under_help_ ? Shown::pause : Shown::nothing);
    return;
  }
  paused_under_help_ = shown_ == Shown::pause;
  show(Shown::help);
}

void DesktopHost::show_title() {
  std::string title = parts_.watch != nullptr ? "replay " + readout_ : "";
  const char* pause = shown_ == Shown::help    ? "keys: F1 or Esc goes back"
                      : shown_ == Shown::pause ? "paused: Pause, F9 or a click goes on"
                                               : nullptr;
  if (pause != nullptr) title += (title.empty() ? "" : " - ") + std::string(pause);
  parts_.window.set_title(title);
}

void DesktopHost::present(const device::Machine& machine, bool changed) {
  if (changed) parts_.window.upload(machine.display().pixels());
  redraw_ = false;
  if (!parts_.window.draw()) return;
  if (!capture_name_.empty()) capture();
  parts_.window.present();
  if (parts_.log != nullptr) parts_.log->event("present", static_cast<long long>(machine.now()));
}

void DesktopHost::capture() {
  // Where the host's panel covers the picture, for a test to leave out.
  if (const Rect r = parts_.window.overlay_rect(); parts_.log != nullptr && r.w > 0) {
    char where[64];
    std::snprintf(where, sizeof where, "%d %d %d %d", r.x, r.y, r.w, r.h);
    parts_.log->event("overlay", where);
  }
  save_capture();
}

void DesktopHost::save_capture() {
  int w = 0, h = 0;
  const std::string path = std::move(capture_name_);
  capture_name_.clear();
  SDL_Surface* surface = nullptr;
  if (parts_.window.read(capture_pixels_, w, h))
    surface = SDL_CreateRGBSurfaceWithFormatFrom(capture_pixels_.data(), w, h, 32, w * 4,
                                                 SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr || SDL_SaveBMP(surface, path.c_str()) != 0)
    std::fprintf(stderr, "tumblex: cannot capture the window to %s: %s\n", path.c_str(),
                 SDL_GetError());
  if (surface != nullptr) SDL_FreeSurface(surface);
}

void DesktopHost::nap(double until) {
  napped_ = true;
  const double now = real_seconds();
  double wake = std::min(until, now + kLongestNap);
  if (const auto repeat = router_.next_repeat()) wake = std::min(wake, *repeat);
  const double left = wake - now;
  if (left <= 0) return;
  if (parts_.log != nullptr) parts_.log->sleeps(now, !std::isfinite(until));
  if (display_wait_.ready()) {
    // While time runs a press is held for time's next move whenever it comes: the
    // sleep wakes for that move alone and takes what came then (a key pressed
    // and let go within the tick, or its repeats, cost no wake-ups of their own).
    if (core_.presses_wait_for_time())
      display_wait_.sleep(left);
    else
      display_wait_.wait(left);
    return;
  }
  // SDL waits in whole milliseconds; the last fraction is slept precisely.
  const int ms = static_cast<int>(left * 1000.0);
  if (ms >= 1) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms) != 0) handle(event);
  } else {
    std::this_thread::sleep_for(std::chrono::duration<double>(left));
  }
}

void DesktopHost::handle_events() {
  // A look at SDL's events costs more than the frame's picture: only after a sleep
  // (time moves several times a tick without one; what comes meanwhile is taken
  // after the next sleep), where the display itself can tell only when there are
  // some, and whenever SDL's own rounds are due (a gamepad plugged in, the
  // screensaver kept off).
  const double now = real_seconds();
  const bool slept = napped_;
  napped_ = false;
  if (now - looked_at_ >= kLookPeriod ||
      (slept && (!display_wait_.ready() || display_wait_.pending()))) {
    looked_at_ = now;
    // Once a press has ended a wait, the events after it wait for the next look.
    SDL_Event event;
    while (!core_.wait_ended() && SDL_PollEvent(&event) != 0) handle(event);
  }
  if (look_at_window_) pause_if_away();
  if (!core_.wait_ended())
    router_.repeat_due(real_seconds(), modifiers_of(SDL_GetModState()), *this);
  if (stop_asked()) throw device::Halt{0, nullptr};
  if (redraw_) redraw();
  show_readout();
}

void DesktopHost::show_readout() {
  if (parts_.watch == nullptr) return;
  // While it plays, twice a second; at once when the clock's state changed, and
  // while paused (a step's new frame).
  const double now = real_seconds();
  const std::uint64_t revision = parts_.watch->anchor_revision();
  if (!parts_.watch->paused() && now - readout_at_ < kReadoutPeriod &&
      revision == readout_revision_)
    return;
  readout_at_ = now;
  readout_revision_ = revision;
  std::string readout = parts_.watch->readout();
  if (readout == readout_) return;
  readout_ = std::move(readout);
  show_title();
}

void DesktopHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
      // The desktop's own repeats are ignored: the router repeats as a PC does.
      if (event.key.repeat == 0)
        router_.key_down(event.key.keysym.scancode, modifiers_of(event.key.keysym.mod),
                         real_seconds(), *this);
      break;
    case SDL_KEYUP:
      router_.key_up(event.key.keysym.scancode, *this);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          router_.focus_lost();
          // Looked at once the events that came are handled: a window made anew
          // (an OpenGL renderer's) is hidden and shown again at once.
          look_at_window_ = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A click on the window goes on; the game has no mouse.
      if (shown_ != Shown::nothing) show(Shown::nothing);
      break;
    case SDL_RENDER_TARGETS_RESET:
      parts_.window.targets_lost();
      redraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      parts_.window.device_lost();
      redraw_ = true;
      break;
    default:
      pads_.handle(event, modifiers_of(SDL_GetModState()), real_seconds(), router_, *this);
      break;
  }
}

void DesktopHost::game_press(const device::KeyPress& press) {
  if (parts_.log != nullptr) parts_.log->event("key");
  if (shown_ != Shown::nothing) {
    // Paused, keys are the host's: Esc takes the keys away, the rest do nothing.
    if (shown_ == Shown::help && press.kind == device::KeyPress::Kind::character &&
        press.code == device::kEsc)
      toggle_help();
    return;
  }
  if (parts_.watch != nullptr) {
    if (ends_watching(press)) {
      quit_ = true;
      return;
    }
    if (const auto command = watch_command_of(press))
      parts_.watch->command(*command, real_seconds());
    return;
  }
  core_.key_pressed(press, real_seconds());
}

void DesktopHost::host_command(HostCommand command) {
  switch (command) {
    case HostCommand::fullscreen:
      parts_.window.toggle_fullscreen();
      break;
    case HostCommand::screenshot:
      if (core_.machine() != nullptr) save_screenshot(core_.machine()->display().pixels());
      break;
    case HostCommand::quit:
      quit_ = true;
      break;
    case HostCommand::pause:
      show(shown_ == Shown::nothing ? Shown::pause : Shown::nothing);
      break;
    case HostCommand::help:
      toggle_help();
      break;
  }
}

}  // namespace tumblex::host
