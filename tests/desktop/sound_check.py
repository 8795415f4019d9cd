# SPDX-License-Identifier: GPL-2.0-or-later
"""Measurements of the speaker's sound in a 48 kHz mono recording: where tones
sound, and their frequencies by zero crossings. Standard library only."""
import array
import math
import struct
import sys

RATE = 48000
FAST_TICK = 2048 / 1193182  # seconds: the timer while tones play


def load_raw(path):
    """Raw signed 16-bit little-endian mono samples (SDL's disk audio driver)."""
    samples = array.array('h')
    with open(path, 'rb') as f:
        samples.frombytes(f.read())
    if sys.byteorder != 'little':
        samples.byteswap()
    return samples


def load_wav(path):
    """The samples of a 16-bit mono PCM WAV file at 48 kHz."""
    data = open(path, 'rb').read()
    assert data[:4] == b'RIFF' and data[8:12] == b'WAVE', path
    pos, fmt, samples = 12, None, array.array('h')
    while pos + 8 <= len(data):
        kind, size = struct.unpack('<4sI', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b'fmt ':
            fmt = struct.unpack('<HHIIHH', body[:16])
        elif kind == b'data':
            samples.frombytes(body[:len(body) // 2 * 2])
        pos += 8 + size + (size & 1)
    assert fmt is not None and fmt[1] == 1 and fmt[2] == RATE and fmt[5] == 16, (path, fmt)
    if sys.byteorder != 'little':
        samples.byteswap()
    return samples


def sounding(samples, block=48, threshold_share=0.08, bridge=0.004):
    """(start, end) seconds of the stretches where the speaker sounds: blocks of 1 ms
    whose peak passes a share of the loudest peak, joined across gaps shorter than
    `bridge` (a square wave's own flat half waves)."""
    peaks = [max(abs(v) for v in samples[i:i + block]) for i in range(0, len(samples), block)]
    if not peaks or max(peaks) == 0:
        return []
    limit = max(peaks) * threshold_share
    spans, start = [], None
    for i, peak in enumerate(peaks):
        if peak >= limit and start is None:
            start = i
        elif peak < limit and start is not None:
            spans.append([start, i])
            start = None
    if start is not None:
        spans.append([start, len(peaks)])
    joined = []
    for s in spans:
        if joined and (s[0] - joined[-1][1]) * block / RATE < bridge:
            joined[-1][1] = s[1]
        else:
            joined.append(s)
    return [(a * block / RATE, b * block / RATE) for a, b in joined]


def rising_crossings(samples, start, end):
    """Seconds of the rising zero crossings in [start, end), with hysteresis so the
    ripple of the band-limited edges never counts."""
    lo, hi = int(start * RATE), min(len(samples), int(end * RATE))
    peak = max((abs(v) for v in samples[lo:hi]), default=0)
    band = peak * 0.2
    out, armed = [], False
    for i in range(max(lo, 1), hi):
        v = samples[i]
        if v < -band:
            armed = True
        elif armed and v >= 0 and samples[i - 1] < 0:
            prev = samples[i - 1]
            out.append((i - 1 + prev / (prev - v)) / RATE)
            armed = False
    return out


def frequency(samples, start, end):
    """The mean frequency over [start, end) by rising zero crossings."""
    at = rising_crossings(samples, start, end)
    if len(at) < 2:
        return 0.0
    return (len(at) - 1) / (at[-1] - at[0])


def frequency_track(samples, start, end):
    """(time, frequency) of each wave period in [start, end)."""
    at = rising_crossings(samples, start, end)
    return [((a + b) / 2, 1 / (b - a)) for a, b in zip(at, at[1:])]


SWEEP_TONE = 3 * FAST_TICK  # each of the landing sweep's 151 tones
SWEEP_TONES = 151


def edges(samples, start, end):
    """(seconds, rising) of the speaker's edges in [start, end): the steepest
    sample steps, where the square wave turns (the ripple of a band-limited edge
    and the slow droop of the high-pass are far less steep)."""
    lo, hi = max(1, int(start * RATE)), min(len(samples), int(end * RATE))
    steps = [samples[i] - samples[i - 1] for i in range(lo, hi)]
    if not steps:
        return []
    limit = 0.3 * max(abs(d) for d in steps)
    out = []
    for i in range(1, len(steps) - 1):
        d = abs(steps[i])
        if d >= limit and d >= abs(steps[i - 1]) and d > abs(steps[i + 1]):
            out.append(((lo + i) / RATE, steps[i] > 0))
    return out


def speaker_parts(samples):
    """The recording cut into ('sweep', start, end) and ('tone', start, end),
    seconds: a stretch of sound that begins with a 300 Hz half wave is a landing
    sweep of SWEEP_TONES tones, and whatever sounds on after it a tone."""
    parts = []
    for a, b in sounding(samples):
        es = edges(samples, a - 0.002, min(b, a + 0.01))
        rises = [t for t, up in es if up]
        falls = [t for t, up in es if not up and rises and t > rises[0]]
        if rises and falls and abs(1 / (2 * (falls[0] - rises[0])) - 300) < 9:
            end = rises[0] + SWEEP_TONES * SWEEP_TONE
            if b - end > 0.05:
                # A tone straight after the sweep: the wave runs on into it, so
                # the sweep is taken to last its tones.
                parts.append(('sweep', rises[0], end))
                parts.append(('tone', end, b))
            else:
                parts.append(('sweep', rises[0], min(b, end)))
        else:
            parts.append(('tone', a, b))
    return parts


def dominant_frequency(samples, start, end, low=100.0, high=450.0):
    """The strongest frequency in [low, high] Hz over [start, end) s (Hann window,
    the signal averaged down to 6 kHz first), to about 0.1 Hz."""
    step = 8
    lo, hi = int(start * RATE), min(len(samples), int(end * RATE))
    x = [sum(samples[i:i + step]) / step for i in range(lo, hi - step + 1, step)]
    n = len(x)
    if n < 16:
        return 0.0
    rate = RATE / step
    x = [v * (0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))) for i, v in enumerate(x)]

    def power(f):
        w = 2 * math.pi * f / rate
        c = 2 * math.cos(w)
        s1 = s2 = 0.0
        for v in x:
            s1, s2 = v + c * s1 - s2, s1
        return s1 * s1 + s2 * s2 - c * s1 * s2

    best = max((power(f), f) for f in range(int(low), int(high) + 1))[1]
    return max((power(best + d / 10), best + d / 10) for d in range(-10, 11))[1]


def sweep_spectrum(samples, start, window=0.065):
    """The dominant frequency of successive `window`-long windows (half
    overlapping) across a landing sweep that begins at `start` s."""
    length = SWEEP_TONES * SWEEP_TONE
    out, t = [], start
    while t + window <= start + length + 1e-9:
        out.append(dominant_frequency(samples, t, t + window))
        t += window / 2
    return out


def largest_step(samples):
    """The largest change from one sample to the next."""
    return max((abs(b - a) for a, b in zip(samples, samples[1:])), default=0)


def gaps(samples, start, end, share=0.01, shortest=0.001):
    """(start, end) s of the stretches of at least `shortest` s in [start, end)
    where the signal stays within `share` of the loudest sample: a speaker cut
    off. A square wave through the speaker's high-pass never gets that quiet
    within a tone of 37 Hz or more."""
    limit = share * max((abs(v) for v in samples), default=0)
    lo, hi = int(start * RATE), min(len(samples), int(end * RATE))
    out, quiet_from = [], None
    for i in range(lo, hi):
        if abs(samples[i]) <= limit:
            if quiet_from is None:
                quiet_from = i
        else:
            if quiet_from is not None and i - quiet_from >= shortest * RATE:
                out.append((quiet_from / RATE, i / RATE))
            quiet_from = None
    if quiet_from is not None and hi - quiet_from >= shortest * RATE:
        out.append((quiet_from / RATE, hi / RATE))
    return out
