#!/usr/bin/env python3
"""Benchmarks of the desktop window under a virtual X display (Xvfb), with SDL's
disk audio driver, read from the program's hidden timing log
(TUMBLEX_DESKTOP_LOG, CLOCK_MONOTONIC seconds):

    desktop_bench.py --tumblex build/tumblex [--seconds 60] [--variants]

cpu       the program's processor time over a real-time game played by a
          simulated player (Space about twice a second), as a share of one core;
          and over a wait at the title screen
pacing    the real intervals between presents during play, against one tick
          (65536 / 1193182 s = 54.9 ms)
latency   from a key reaching the program to the present of the frame that read
          it (the game reads keys at a frame's start and shows it a tick later)
launch    from starting the program to the title screen's first present

--variants also measures the CPU share with other renderers and scalings.
--against OTHER measures the CPU shares of another build (say the previous
main's) in the same run, turn about, and prints the two side by side.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tests', 'desktop'))
import desktop_session as ds  # noqa: E402

TICK = 65536 / 1193182
CLOCK_TICKS = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid):
    """User + system time of a process and all its threads so far."""
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def play(display, tumblex, work, seconds, args=(), env=None):
    """A game of `seconds` in real time; returns (cpu share, timing log lines,
    Xvfb's cpu share)."""
    proc, log = ds.start(display, tumblex, list(args), work,
                         audio=os.path.join(work, 'bench.raw'), **(env or {}))
    at = log.shown('title', proc=proc)
    ds.focus(display)
    display.xdotool('key', 'space')
    at = log.shown('instructions', after=at, proc=proc)
    display.xdotool('key', 'Return')
    log.wait_for('frame', after=at, proc=proc)
    cpu0, xcpu0, t0 = cpu_seconds(proc.pid), cpu_seconds(display.proc.pid), time.monotonic()
    # Space turns the ship back and forth about the middle; a pause at a wall or
    # the end of the game is ended by the next press as well.
    while time.monotonic() - t0 < seconds:
        time.sleep(0.45)
        display.xdotool('key', 'space')
    cpu1, xcpu1, t1 = cpu_seconds(proc.pid), cpu_seconds(display.proc.pid), time.monotonic()
    display.xdotool('key', 'ctrl+c')
    proc.communicate(timeout=20)
    return (cpu1 - cpu0) / (t1 - t0), log.poll(), (xcpu1 - xcpu0) / (t1 - t0)


def idle(display, tumblex, work, seconds):
    proc, log = ds.start(display, tumblex, ['--mute'], work)
    log.shown('title', proc=proc)
    cpu0, t0 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(seconds)
    share = (cpu_seconds(proc.pid) - cpu0) / (time.monotonic() - t0)
    proc.terminate()
    proc.communicate(timeout=20)
    return share


def pacing(lines):
    """(intervals, errors) in ms between presents with no wait between them: the
    real intervals of presents one tick apart in virtual time, and for every
    pair the real interval less the virtual one (a landing sweep holds a frame
    for 0.78 s, and a frame after it is shorter)."""
    intervals, errors, last = [], [], None
    for what, t, rest in lines:
        if what == 'present':
            v = int(rest) / 1193182
            if last is not None:
                real, virtual = (t - last[0]) * 1000, (v - last[1]) * 1000
                errors.append(real - virtual)
                if abs(virtual - TICK * 1000) < 1e-6:
                    intervals.append(real)
            last = (t, v)
        elif what == 'wait':
            last = None
    return intervals, errors


def latencies(lines):
    """For each key during play: ms until the present of the frame that read it,
    which is the second frame to end after the key's delivery."""
    out = []
    for i, (what, t, _) in enumerate(lines):
        if what != 'key':
            continue
        stage, j = 0, i + 1
        while j < len(lines):
            kind = lines[j][0]
            if kind == 'wait':
                break  # a wait took it: not a frame's key
            if stage == 0 and kind == 'deliver':
                stage = 1
            elif stage in (1, 2) and kind == 'frame':
                stage += 1
            elif stage == 3 and kind == 'present':
                out.append((lines[j][1] - t) * 1000)
                break
            j += 1
    return out


def launch(display, tumblex, work, runs=5):
    times = []
    for _ in range(runs):
        began = time.monotonic()
        proc, log = ds.start(display, tumblex, ['--mute'], work)
        i = log.shown('title', proc=proc)
        times.append((log.lines[i][1] - began) * 1000)
        proc.terminate()
        proc.communicate(timeout=20)
    return times


def summary(values):
    values = sorted(values)
    n = len(values)
    if n == 0:
        return 'n 0'
    return ('n %d, median %.2f, mean %.2f, sd %.2f, p1 %.2f, p90 %.2f, p99 %.2f, min %.2f, '
            'max %.2f' % (n, values[n // 2], statistics.fmean(values), statistics.pstdev(values),
                          values[n // 100], values[n * 9 // 10], values[min(n - 1, n * 99 // 100)],
                          values[0], values[-1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--tumblex', required=True)
    parser.add_argument('--seconds', type=float, default=60)
    parser.add_argument('--variants', action='store_true')
    parser.add_argument('--variant-seconds', type=float, default=20)
    parser.add_argument('--against', help='another build to measure side by side')
    args = parser.parse_args()
    tumblex = os.path.abspath(args.tumblex)
    if args.against:
        return side_by_side(tumblex, os.path.abspath(args.against), args)
    with tempfile.TemporaryDirectory() as work, ds.VirtualDisplay() as display:
        share, lines, xshare = play(display, tumblex, work, args.seconds)
        renderer = next((rest for what, _, rest in lines if what == 'renderer'), '?')
        print('cpu: %.2f %% of one core over %.0f s of play (renderer %s; Xvfb itself %.2f %%)'
              % (share * 100, args.seconds, renderer, xshare * 100))
        print('cpu at the title screen: %.3f %% of one core'
              % (idle(display, tumblex, work, 10) * 100))
        gaps, errors = pacing(lines)
        print('pacing (ms between presents a tick apart, one tick = %.3f): %s'
              % (TICK * 1000, summary(gaps)))
        print('  real less virtual interval, all presents (ms): %s' % summary(errors))
        print('  presents off by more than 2 ms: %d of %d' % (sum(abs(e) > 2 for e in errors),
                                                           len(errors)))
        print('latency (ms, key to the present of the frame that read it): %s'
              % summary(latencies(lines)))
        print('launch (ms, start to the title on screen): %s' % summary(launch(display, tumblex,
                                                                                 work)))
        if args.variants:
            for label, extra, env in VARIANTS:
                share, lines, _ = play(display, tumblex, work, args.variant_seconds, extra, env)
                print('cpu with %s: %.2f %% of one core' % (label, share * 100))
    return 0


VARIANTS = (
    ('--integer-scale', ['--integer-scale'], {}),
    ('--square-pixels', ['--square-pixels'], {}),
    ('--mute', ['--mute'], {}),
    ('--fullscreen', ['--fullscreen'], {}),
    ('OpenGL renderer (llvmpipe)', [], {'SDL_RENDER_DRIVER': 'opengl'}),
    ("SDL's software renderer", [], {'SDL_RENDER_DRIVER': 'software'}))


def side_by_side(tumblex, other, args):
    """CPU shares of two builds, each case played by one then the other."""
    cases = [('default 960 x 720', [], {}, args.seconds)]
    if args.variants:
        cases += [(label, extra, env, args.variant_seconds) for label, extra, env in VARIANTS]
    print('cpu, %% of one core: %s | %s' % (tumblex, other))
    with tempfile.TemporaryDirectory() as work, ds.VirtualDisplay() as display:
        for label, extra, env, seconds in cases:
            shares = [play(display, build, work, seconds, extra, env)[0] * 100
                      for build in (tumblex, other)]
            print('%-28s %6.2f | %6.2f' % (label, *shares))
    return 0


if __name__ == '__main__':
    sys.exit(main())
