"""Measurements of the speaker's sound in a 48 kHz mono recording: where tones
sound, and their frequencies by zero crossings. Standard library only."""
import array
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


def sweep_pitch(samples, start, end):
    """(first, last) frequencies of the landing sweep that sounds from about
    `start` to `end` s, by its zero crossings: its first ten tones' (300 Hz and
    just below) from their whole waves, which are shorter than a tone; its last
    tones' (the ten before the last, just above 150 Hz) from their half waves,
    each tone starting high at the start of its own tone (0 where none can be
    told). Counting the last tones from the end keeps them through re-syncs of
    the speaker within the sweep."""
    es = edges(samples, start - 0.002, end + 0.002)
    rises = [t for t, up in es if up]
    if not rises:
        return 0.0, 0.0
    begin = rises[0]
    first_rises = [t for t in rises if t < begin + 10 * SWEEP_TONE]
    waves = [b - a for a, b in zip(first_rises, first_rises[1:]) if b - a < 0.8 * SWEEP_TONE]
    highs = []
    for i, (t, up) in enumerate(es[:-1]):
        if up and end - 11 * SWEEP_TONE <= t < end - 2 * SWEEP_TONE and not es[i + 1][1]:
            high = es[i + 1][0] - t
            if high < 0.9 * SWEEP_TONE:
                highs.append(high)

    def median(values):
        return sorted(values)[len(values) // 2] if values else 0.0

    return (1 / median(waves) if waves else 0.0), (1 / (2 * median(highs)) if highs else 0.0)


def steady_start(samples, start, end):
    """The first rise in [start, end) from which the rises come evenly at the
    wave of the tone that sounds at the middle of that span."""
    rises = [t for t, up in edges(samples, start, end) if up]
    middle = [t for t in rises if start + (end - start) / 3 <= t < end - (end - start) / 3]
    waves = sorted(b - a for a, b in zip(middle, middle[1:]))
    if not waves:
        return start
    wave = waves[len(waves) // 2]
    for a, b, c in zip(rises, rises[1:], rises[2:]):
        if abs(b - a - wave) < 0.02 * wave and abs(c - b - wave) < 0.02 * wave:
            return a
    return start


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
                # A tone straight after the sweep: it begins with the first of its
                # own even waves (a re-sync within the sweep may have moved it).
                end = steady_start(samples, end - 0.03, b)
                parts.append(('sweep', rises[0], end))
                parts.append(('tone', end, b))
            else:
                parts.append(('sweep', rises[0], min(b, end)))
        else:
            parts.append(('tone', a, b))
    return parts
