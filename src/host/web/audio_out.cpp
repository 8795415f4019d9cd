#include "host/web/audio_out.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "host/web/page.hpp"

// One audio node pulling blocks from tumblex_audio_render (exported by web_main),
// through a gain node that the page's mute button sets. The node runs at 48 kHz
// where the browser allows; elsewhere the blocks are resampled linearly.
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
    const node = ctx.createScriptProcessor(block, 1, 1);
    const gain = ctx.createGain();
    gain.gain.value = page.muted ? 0 : 1;
    const step = 48000 / ctx.sampleRate;
    let fifo = new Float32Array(0);
    let pos = 0;
    const pull = (count) => {
      const ptr = _tumblex_audio_render(count, performance.now());
      return HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
    };
    node.onaudioprocess = (event) => {
      page.audioPulls += 1;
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
    gain.connect(ctx.destination);
    page.audio = {ctx, gain, node};
  }
  if (page.audio.ctx.state !== 'running') page.audio.ctx.resume().catch(() => {});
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

}  // namespace

void AudioOut::start_in_gesture() {
  js_audio_start(kBlock);
}

void AudioOut::session_begins(const RealTimePacer& pacer) {
  synth_.emplace(kVolume);
  pacer_ = &pacer;
  synced_ = false;
}

void AudioOut::session_ends() {
  pacer_ = nullptr;
  synth_.reset();
}

void AudioOut::add(const device::SoundPart& part) {
  // While nothing is pulled (no sound allowed yet, a suspended page) the parts
  // would only pile up.
  if (synth_ && page::real_now() - last_render_ < kLive) synth_->add(part);
}

void AudioOut::resync(double target) {
  // Later settings only shift the synth along the timeline: no cut, the filters
  // and the steps in flight stay as they are.
  const double at = std::max(0.0, target - kSetBehind);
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
  const double lead = synth_->position() - target;
  if (!synced_ || lead > kAhead || lead < -kBehind) resync(target);
  synth_->render(samples_.data(), n);
  for (std::size_t i = 0; i < n; ++i) out_[i] = static_cast<float>(samples_[i]) / 32768.0f;
  return out_.data();
}

}  // namespace tumblex::host
