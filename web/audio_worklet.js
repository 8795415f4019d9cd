// SPDX-License-Identifier: GPL-2.0-or-later
'use strict';

// The speaker's samples on the browser's audio thread. The page's module renders
// them (48 kHz) on the page's thread, a block each time this asks for one, just
// before its queue runs out. In silence the module says so ('idle'): this plays
// out what it has and ends (the browser then no longer runs it), and the page
// starts a new one with the next sound (or tells this one to go on, 'go', if
// it has not ended yet), so that a quiet game costs the page no
// work for its sound. At another rate the blocks are resampled linearly.

class SpeakerFeed extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.block = options.processorOptions.block; // samples a request asks for
    this.step = options.processorOptions.rate / sampleRate; // blocks' samples per output sample
    this.queue = []; // blocks, the first one from `at`
    this.at = 0;
    this.queued = 0;
    this.asked = false;
    this.feeding = true;
    this.a = 0; // the samples either side of the output's position, `frac` of the way
    this.b = 0;
    this.frac = 0;
    this.port.onmessage = ({data}) => {
      if (data === 'idle' || data === 'go') {
        this.feeding = data === 'go';
      } else {
        this.queue.push(data);
        this.queued += data.length;
        this.asked = false;
      }
    };
  }

  take() {
    if (this.queued === 0) return 0;
    const block = this.queue[0];
    const sample = block[this.at++];
    --this.queued;
    if (this.at === block.length) {
      this.queue.shift();
      this.at = 0;
    }
    return sample;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.feeding && this.queued === 0) {
      this.port.postMessage('ended');
      return false;
    }
    // The next block is asked for while a block and this quantum are still queued.
    if (this.feeding && !this.asked && this.queued < this.block + out.length * this.step + 2) {
      this.port.postMessage(this.block);
      this.asked = true;
    }
    for (let i = 0; i < out.length; ++i) {
      out[i] = this.a + (this.b - this.a) * this.frac;
      this.frac += this.step;
      while (this.frac >= 1) {
        this.frac -= 1;
        this.a = this.b;
        this.b = this.take();
      }
    }
    return true;
  }
}

registerProcessor('tumblex-speaker', SpeakerFeed);
