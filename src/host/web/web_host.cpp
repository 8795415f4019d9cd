#include "host/web/web_host.hpp"

#include <algorithm>
#include <limits>

#include "host/web/page.hpp"

namespace tumblex::web {
namespace {

// The longest sleep: how soon a dropped file or a key repeat is noticed.
constexpr double kSlice = 0.010;

}  // namespace

WebHost::WebHost(const Page& page, std::uint64_t start_tick, host::KeyRecorder* recorder)
    : page_(page), pacer_(device::start_of_tick(start_tick), page::real_now()) {
  live_.emplace(recorder);
}

WebHost::WebHost(const Page& page, const host::KeyScript& script)
    : page_(page), pacer_(device::start_of_tick(script.start), page::real_now()) {
  script_.emplace(script);
}

void WebHost::key_pressed(const device::KeyPress& press, double time) {
  if (!live_) return;
  // The first press during a wait ends it at its own time; any other is held
  // for the time model to deliver.
  if (waiting_ && !wait_press_) {
    wait_press_ = TimedPress{press, time};
  } else {
    live_->pressed(press);
  }
}

double WebHost::pause(double until) {
  for (;;) {
    const double now = page::real_now();
    page_.keyboard.poll(now);
    if (page_.abandon) throw Abandoned{};
    if (now >= until || wait_press_) return now;
    double wake = std::min(until, now + kSlice);
    if (const auto repeat = page_.keyboard.next_repeat()) wake = std::min(wake, *repeat);
    page::sleep(wake - now);
  }
}

void WebHost::time_moves(device::Machine& machine, device::Time from, device::Time to) {
  page_.screen.present(machine.display());
  const double reached = pause(pacer_.real_due(to));
  pacer_.reached(to, reached);
  if (live_) {
    live_->time_moves(machine, from, to);
  } else {
    script_->time_moves(machine, to);
  }
}

device::Time WebHost::wait_for_press(device::Machine& machine, device::Time now) {
  page_.screen.present(machine.display());
  device::Time at = now;
  if (script_) {
    at = script_->wait_for_press(machine, now);
  } else if (const auto held = live_->take_held_for_wait(machine, now)) {
    at = *held;
  } else {
    const TimedPress press = wait_for_player();
    at = live_->wait_press(machine, pacer_, now, press.time, press.press);
  }
  // A wait may end later than now (a replayed press, a press the time model puts
  // at the next tick): real time catches up before the game goes on.
  pacer_.reached(at, pause(pacer_.real_due(at)));
  return at;
}

WebHost::TimedPress WebHost::wait_for_player() {
  waiting_ = true;
  wait_press_.reset();
  try {
    pause(std::numeric_limits<double>::infinity());
  } catch (...) {
    waiting_ = false;
    throw;
  }
  waiting_ = false;
  const TimedPress press = *wait_press_;
  wait_press_.reset();
  return press;
}

void WebHost::wait_begins(device::Machine& machine, std::string_view what) {
  page_.screen.present(machine.display());
  page::wait_begins(what);
}

void WebHost::sound(const device::SoundPart& part) {
  page_.audio.add(part);
}

}  // namespace tumblex::web
