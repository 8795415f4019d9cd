// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/audio_out.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "host/web/page.hpp"

// The speaker's samples go to the page's audio through an AudioWorklet
// (web/audio_worklet.js), which asks for blocks rendered by tumblex_audio_render
// (exported by web_main) and is told when nothing sounds (tumblex_audio_idle):
// it then ends, and the next sound starts another (js_audio_wake). While no feed
// runs and the game waits for a key or is paused (page.audio.rest), or nothing
// has sounded for kQuiet, the context itself is suspended, so that silence
// costs nothing; the feed that wakes it starts with the sound that woke it. Where the page has no
// worklets (they need a secure context) a ScriptProcessorNode pulls the blocks instead, always.
// Both go through a gain node that the page's mute button sets. The context runs at 48 kHz where
// the browser allows; elsewhere the blocks are resampled linearly.
// clang-format off
EM_JS(void, js_audio_start, (int block), {
  const page = tumblexPage;
  if (!page.audio) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    let ctx;
    try {
      ctx = new Context({latencyHint: 'interactive', sampleRate: 48000});
    } catch (e) {
      ctx = new Context({latencyHint: 'interactive'});
    }
    const gain = ctx.createGain();
    gain.gain.value = page.muted ? 0 : 1;
    gain.connect(ctx.destination);
    page.audio = {ctx, gain, node: null, feeds: 0, wanted: true, resting: false, restWanted: false,
                  quiet: false, wake: () => {}, rest: () => {}};
    const kQuiet = 2000;  // ms of silence in play before the sound rests
    let quietTimer = 0;
    const settle = () => {
      const rest = (page.audio.restWanted || page.audio.quiet) && page.audio.node === null;
      if (rest === page.audio.resting) return;
      page.audio.resting = rest;
      (rest ? ctx.suspend() : ctx.resume()).catch(() => {});
    };
    const pull = (count) => {
      page.audioPulls += 1;
      const ptr = _tumblex_audio_render(count, performance.now());
      const samples = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
      if (samples.some((v) => v !== 0)) page.audioHeard += 1;
      return samples;
    };
    const processor = () => {
      const node = ctx.createScriptProcessor(block, 1, 1);
      const step = 48000 / ctx.sampleRate;
      let fifo = new Float32Array(0);
      let pos = 0;
      node.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        const n = out.length;
        if (step === 1) {
          out.set(pull(n));
          return;
        }
        const need = Math.ceil(pos + n * step) + 2 - fifo.length;
        if (need > 0) {
          const grown = new Float32Array(fifo.length + need);
          grown.set(fifo);
          grown.set(pull(need), fifo.length);
          fifo = grown;
        }
        for (let i = 0; i < n; ++i) {
          const p = pos + i * step;
          const k = Math.floor(p);
          out[i] = fifo[k] + (fifo[k + 1] - fifo[k]) * (p - k);
        }
        pos += n * step;
        const whole = Math.floor(pos);
        fifo = fifo.slice(whole);
        pos -= whole;
      };
      node.connect(gain);
      page.audio.node = node;
    };
    const feed = () => {
      const node = new AudioWorkletNode(ctx, 'tumblex-speaker', {
        numberOfInputs: 0, outputChannelCount: [1], processorOptions: {block, rate: 48000}});
      node.port.onmessage = (event) => {
        if (event.data === 'ended') {
          node.disconnect();
          page.audio.node = null;
          clearTimeout(quietTimer);
          if (page.audio.wanted) {
            feed();  // a sound came as it ended
          } else {
            quietTimer = setTimeout(() => {
              page.audio.quiet = true;
              settle();
            }, kQuiet);
          }
          settle();
          return;
        }
        const samples = pull(event.data).slice();
        node.port.postMessage(samples, [samples.buffer]);
        if (_tumblex_audio_idle()) {
          page.audio.wanted = false;
          node.port.postMessage('idle');
        }
      };
      node.connect(gain);
      page.audio.node = node;
      page.audio.feeds += 1;
    };
    if (ctx.audioWorklet && window.AudioWorkletNode) {
      ctx.audioWorklet.addModule('audio_worklet.js').then(() => {
        feed();
        page.audio.wake = () => {
          page.audio.wanted = true;
          clearTimeout(quietTimer);
          page.audio.quiet = false;
          if (page.audio.node === null) feed();
          else page.audio.node.port.postMessage('go');
          settle();
        };
        page.audio.rest = (on) => {
          page.audio.restWanted = on;
          settle();
        };
      }, processor);
    } else {
      processor();
    }
  }
  if (page.audio.ctx.state !== 'running') page.audio.ctx.resume().catch(() => {});
});
EM_JS(void, js_audio_wake, (), {
  if (tumblexPage.audio) tumblexPage.audio.wake();
});
// clang-format on

namespace tumblex::host {
namespace {

// Seconds to virtual periods.
constexpr double periods(double seconds) {
  return seconds * device::kPeriodsPerSecond;
}

// How far the synth's timeline may stray from its target before it is set again:
// ahead, it would cut the start of sounds; behind, it adds latency; a jump (a
// stall, the pacer's new anchor) goes beyond both.
constexpr double kAhead = periods(0.006);
constexpr double kBehind = periods(0.020);
constexpr double kSetBehind = periods(0.002);  // where a new setting puts the timeline
constexpr double kLive = 0.5;  // seconds since the last pull for the sound to count as playing
constexpr double kSettle = periods(0.1);  // the speaker's filters at rest after a part

}  // namespace

void AudioOut::start_in_gesture() {
  js_audio_start(kBlock);
}

void AudioOut::session_begins(const RealTimePacer& pacer) {
  synth_.emplace(kVolume);
  pacer_ = &pacer;
  synced_ = false;
  quiet_from_ = 0;
}

void AudioOut::session_ends() {
  pacer_ = nullptr;
  synth_.reset();
}

void AudioOut::add(const device::SoundPart& part) {
  if (!synth_) return;
  // While nothing is pulled (no sound allowed yet, a suspended page) the parts
  // would only pile up; an idle feed pulls again for this one.
  if (!feed_idle_ && page::real_now() - last_render_ >= kLive) return;
  synth_->add(part);
  quiet_from_ = std::max(quiet_from_, static_cast<double>(part.start + part.length) + kSettle);
  wake_feed(part.start);
}

void AudioOut::set_paused(bool paused) {
  paused_ = paused;
  if (!paused) wake_feed(std::nullopt);
}

void AudioOut::wake_feed(std::optional<device::Time> sound_from) {
  if (!feed_idle_) return;
  feed_idle_ = false;
  // The new feed's pulls follow the device's clock anew: its stream began now,
  // however short the rest.
  clock_ = AudioClock{};
  restart_from_ = sound_from;
  js_audio_wake();
}

bool AudioOut::feed_may_idle() {
  // Silent now, and until a part is added: after the last part's end, once the
  // speaker's filters have settled (or paused, or no session).
  feed_idle_ = !synth_ || paused_ || (synced_ && synth_->position() > quiet_from_);
  if (feed_idle_) allowed_behind_ = 0;
  return feed_idle_;
}

void AudioOut::resync(double target) {
  // Later settings only shift the synth along the timeline: no cut, the filters
  // and the steps in flight stay as they are.
  set_position(target - kSetBehind);
}

void AudioOut::set_position(double at) {
  at = std::max(0.0, at);
  if (synced_)
    synth_->shift(at - synth_->position());
  else
    synth_->start_at(static_cast<device::Time>(at));
  synced_ = true;
}

const float* AudioOut::render(int count, double now) {
  count = std::clamp(count, 0, kMaxBlock);
  const auto n = static_cast<std::size_t>(count);
  const double pulled_at = clock_.pulled(n, now, SpeakerSynth::kSampleRate);
  if (!synth_ || pacer_ == nullptr) {
    std::fill_n(out_.begin(), n, 0.0f);
    return out_.data();
  }
  last_render_ = now;
  if (paused_) {
    // Resumed, the pacer has forgotten the pause, so the timeline goes on from here.
    std::fill_n(out_.begin(), n, 0.0f);
    return out_.data();
  }
  // This block ends a margin before the virtual time that real time stands for.
  const double block = periods(static_cast<double>(count) / SpeakerSynth::kSampleRate);
  const double target = pacer_->virtual_at(pulled_at) - block - periods(kMargin);
  if (restart_from_) {
    // A feed started again after a rest (whose device may take a while to run
    // again) begins just before the sound that woke it, however late: nothing
    // of it is lost, and the lag taken on is kept until the feed rests again.
    const double from = static_cast<double>(*restart_from_) - kSetBehind;
    restart_from_.reset();
    if (from < target - kSetBehind) {
      set_position(from);
      allowed_behind_ = target - from;
    }
  }
  const double lead = synth_->position() - target;
  if (!synced_ || lead > kAhead || lead < -(kBehind + allowed_behind_)) resync(target);
  synth_->render(samples_.data(), n);
  for (std::size_t i = 0; i < n; ++i) out_[i] = static_cast<float>(samples_[i]) / 32768.0f;
  return out_.data();
}

}  // namespace tumblex::host
