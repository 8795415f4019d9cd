// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/web_host.hpp"

#include <algorithm>

#include "host/web/page.hpp"

namespace tumblex::host {

WebHost::WebHost(const Page& page, std::uint64_t start_tick, KeyRecorder* recorder)
    : page_(page),
      live_(std::in_place, recorder),
      core_(*this, *live_, device::start_of_tick(start_tick), page::real_now()) {}

WebHost::WebHost(const Page& page, const KeyScript& script, WatchClock* watch)
    : page_(page),
      watch_(watch),
      script_(std::in_place, script),
      core_(*this, *script_, device::start_of_tick(script.start), page::real_now(), watch) {}

double WebHost::real_now() {
  return page::real_now();
}

void WebHost::handle_events() {
  page_.keyboard.poll(page::real_now());
  if (page_.abandon) throw Abandoned{};
  show_readout();
}

void WebHost::set_paused(bool paused) {
  if (paused == core_.host_paused()) return;
  if (paused) {
    paused_watch_ = watch_ != nullptr && !watch_->paused();
    if (paused_watch_) watch_->command(WatchCommand::pause_resume, page::real_now());
    core_.set_host_paused(true);
    return;
  }
  // The host's going on first shifts the clock by the pause; going on from the
  // clock's own pause then ties it to real time anew where it stands.
  core_.set_host_paused(false);
  if (paused_watch_) watch_->command(WatchCommand::pause_resume, page::real_now());
  paused_watch_ = false;
}

void WebHost::show_readout() {
  if (watch_ == nullptr) return;
  // A few times a second, or at once when the clock's state changed.
  const double now = page::real_now();
  const std::uint64_t revision = watch_->anchor_revision();
  if (now - readout_at_ < kReadoutPeriod && revision == readout_revision_) return;
  readout_at_ = now;
  readout_revision_ = revision;
  page::watch_shown(true, watch_->readout(), watch_->frame(), watch_->paused(), watch_->seeking());
}

void WebHost::nap(double until) {
  // Until then, or a held key's next repeat; what else the host waits for (a
  // press that ends a wait, a file to replay, the pause) wakes it (page::wake).
  double wake = until;
  if (const auto repeat = page_.keyboard.next_repeat()) wake = std::min(wake, *repeat);
  page::sleep(wake - page::real_now());
}

void WebHost::present(const device::Machine& machine, bool) {
  page_.screen.present(machine.display());
}

void WebHost::wait_begins(const device::Machine&, std::string_view what) {
  in_wait_ = true;
  page::wait_begins(what);
}

void WebHost::frame_ends(const device::Machine&, int) {
  if (!in_wait_) return;
  in_wait_ = false;
  page::play_goes_on();
}

void WebHost::sound(const device::SoundPart& part) {
  page_.audio.add(part);
}

}  // namespace tumblex::host
