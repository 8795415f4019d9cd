#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Benchmarks of the desktop window under a virtual X display (Xvfb), with SDL's
disk audio driver writing to /dev/null, read from the program's hidden timing
log (TUMBLEX_DESKTOP_LOG, CLOCK_MONOTONIC seconds):

    desktop_bench.py --tumblex build/tumblex [--seconds 60] [--variants]
                     [--audio disk|file|pulse] [--threads]

cpu       the program's processor time over a real-time game played by a
          simulated player (Space about twice a second), as a share of one core;
          and over a wait at the title screen
pacing    the real intervals between presents during play, against one tick
          (65536 / 1193182 s = 54.9 ms)
latency   from the simulated player's press to the present of the frame that
          read it (the game reads keys at a frame's start and shows it a tick
          later); and from the program taking the key in (while time runs it
          takes keys as time moves, the game's frames reading them no sooner)
launch    from starting the program to the title screen's first present (the
          first picture on screen), and the peak memory (VmHWM) there and
          after the play
watch     the CPU share watching (--replay, at 1x) a recording of the same
          simulated play, nobody pressing anything

--variants also measures the CPU share with other renderers and scalings.
--against OTHER measures the CPU shares (playing and watching), the time to the
first picture and the peak memory of another build (say the previous main's) in
the same run, turn about, and prints the two side by side (--runs N times over).
The disk driver stands in for a sound device, which takes a block in one call:
--audio file has it write a file instead, whose file system costs the program's
audio thread about 0.1 % of a core more.
--audio pulse plays to a PulseAudio server of the bench's own with a null sink
(pulse_server.py) instead of the disk driver, and measures the server too.
--threads shows the play's CPU share and wake-ups a second thread by thread.
"""
import argparse
import contextlib
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tests', 'desktop'))
import desktop_session as ds  # noqa: E402
from pulse_server import PulseServer  # noqa: E402

TICK = 65536 / 1193182
CLOCK_TICKS = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid, task=None):
    """User + system time of a process and all its threads so far (or of one
    of its threads)."""
    path = '/proc/%d/stat' % pid if task is None else '/proc/%d/task/%d/stat' % (pid, task)
    with open(path) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def run_seconds(pid, task):
    """A thread's time on a processor so far, to the nanosecond where the kernel
    keeps it (sched's sum_exec_runtime), else in clock ticks."""
    try:
        with open('/proc/%d/task/%d/sched' % (pid, task)) as f:
            for line in f:
                if line.startswith('se.sum_exec_runtime'):
                    return float(line.split(':')[1]) / 1000
    except FileNotFoundError:
        pass
    return cpu_seconds(pid, task)


def switches(pid, task):
    """How often a thread has left the processor so far, by its own sleep or not."""
    total = 0
    with open('/proc/%d/task/%d/status' % (pid, task)) as f:
        for line in f:
            if line.startswith(('voluntary_ctxt_switches', 'nonvoluntary_ctxt_switches')):
                total += int(line.split(':')[1])
    return total


def thread_seconds(pid):
    """{(thread id, name): (cpu seconds, switches)} of a process's threads so far."""
    out = {}
    for task in os.listdir('/proc/%d/task' % pid):
        try:
            with open('/proc/%d/task/%s/comm' % (pid, task)) as f:
                name = f.read().strip()
            out[(int(task), name)] = (run_seconds(pid, int(task)), switches(pid, int(task)))
        except (FileNotFoundError, ProcessLookupError):
            pass  # ended meanwhile
    return out


def peak_mib(pid):
    """The most memory a process has held in RAM so far (VmHWM), MiB."""
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith('VmHWM:'):
                return int(line.split()[1]) / 1024
    return float('nan')


class Played:
    """What a game of play (or of watching) measured: the program's cpu share,
    its threads' shares and wake-ups a second ({name: (share, rate)}), Xvfb's and
    the sound server's shares, the log, the real times of the simulated player's
    presses, and the program's peak memory (MiB)."""

    def __init__(self, share, threads, xshare, server_share, lines, pressed, peak):
        self.share, self.threads, self.xshare = share, threads, xshare
        self.server_share, self.lines, self.pressed = server_share, lines, pressed
        self.peak = peak
        # From the threads' run times, to the nanosecond (the share above counts
        # clock ticks of 10 ms: a tenth of what 30 s at 0.3 % adds up to).
        self.exact = sum(share for share, _ in threads.values())


def audio_of(work, env, server, audio_kind):
    if server is not None:
        env.update(server.env())
        return None
    return os.path.join(work, 'bench.raw') if audio_kind == 'file' else os.devnull


def play(display, tumblex, work, seconds, args=(), env=None, server=None, audio_kind='disk'):
    """A game of `seconds` in real time, to the disk driver or to `server` (a
    PulseServer)."""
    env = dict(env or {})
    audio = audio_of(work, env, server, audio_kind)
    proc, log = ds.start(display, tumblex, list(args), work, audio=audio, **env)
    at = log.shown('title', proc=proc)
    ds.focus(display)
    display.xdotool('key', 'space')
    at = log.shown('instructions', after=at, proc=proc)
    display.xdotool('key', 'Return')
    log.wait_for('frame', after=at, proc=proc)

    def press():
        # Space turns the ship back and forth about the middle; a pause at a wall
        # or the end of the game is ended by the next press as well.
        display.xdotool('key', 'space')
    return measured(display, proc, log, seconds, server, press)


def watch(display, tumblex, work, seconds, recording, args=(), env=None, server=None,
          audio_kind='disk'):
    """`seconds` of a recording watched (--replay) at 1x, from its first frame
    of play, nobody pressing anything."""
    env = dict(env or {})
    audio = audio_of(work, env, server, audio_kind)
    proc, log = ds.start(display, tumblex, ['--replay', recording, *args], work, audio=audio,
                         **env)
    log.wait_for('frame', proc=proc)
    return measured(display, proc, log, seconds, server, None)


def measured(display, proc, log, seconds, server, press):
    """The shares of `seconds` of the program running, `press` called about
    twice a second; then Ctrl+C ends it."""
    others = [display.proc.pid] + ([server.proc.pid] if server is not None else [])
    threads0 = thread_seconds(proc.pid)
    cpu0, others0, t0 = cpu_seconds(proc.pid), [cpu_seconds(p) for p in others], time.monotonic()
    pressed = []
    while time.monotonic() - t0 < seconds:
        time.sleep(0.45)
        if press is not None:
            pressed.append(time.monotonic())
            press()
    cpu1, others1, t1 = cpu_seconds(proc.pid), [cpu_seconds(p) for p in others], time.monotonic()
    threads1 = thread_seconds(proc.pid)
    peak = peak_mib(proc.pid)
    display.xdotool('key', 'ctrl+c')
    proc.communicate(timeout=20)
    span = t1 - t0
    threads = {}
    for key, (spent, left) in threads1.items():
        spent0, left0 = threads0.get(key, (0, 0))
        share, rate = threads.get(key[1], (0, 0))
        threads[key[1]] = (share + (spent - spent0) / span, rate + (left - left0) / span)
    shares = [(b - a) / span for a, b in zip(others0, others1)]
    return Played((cpu1 - cpu0) / span, threads, shares[0],
                  shares[1] if server is not None else None, log.poll(), pressed, peak)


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


def latencies(lines, pressed=None):
    """For each key during play: ms until the present of the frame that read it,
    which is the second frame to end after the key's delivery; from the press
    (real times in `pressed`, each the key the program takes in next) or else
    from the program taking it in."""
    keys = [(t, i) for i, (what, t, _) in enumerate(lines) if what == 'key']
    if pressed is not None:
        keys = [(p, next((i for t, i in keys if t >= p), None)) for p in pressed]
    out = []
    for t, i in keys:
        if i is None:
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
    """Milliseconds from starting the program to the title's first present (the
    first picture on screen), and the program's peak memory (MiB) there."""
    times, peaks = [], []
    for _ in range(runs):
        began = time.monotonic()
        proc, log = ds.start(display, tumblex, ['--mute'], work)
        i = log.shown('title', proc=proc)
        times.append((log.lines[i][1] - began) * 1000)
        peaks.append(peak_mib(proc.pid))
        proc.terminate()
        proc.communicate(timeout=20)
    return times, peaks


def summary(values):
    values = sorted(values)
    n = len(values)
    if n == 0:
        return 'n 0'
    return ('n %d, median %.2f, mean %.2f, sd %.2f, p1 %.2f, p90 %.2f, p99 %.2f, min %.2f, '
            'max %.2f' % (n, values[n // 2], statistics.fmean(values), statistics.pstdev(values),
                          values[n // 100], values[n * 9 // 10], values[min(n - 1, n * 99 // 100)],
                          values[0], values[-1]))


def sound_server(args, work):
    return PulseServer(work) if args.audio == 'pulse' else contextlib.nullcontext()


def show_threads(played):
    for name, (share, rate) in sorted(played.threads.items(), key=lambda kv: -kv[1][0]):
        if share >= 0.00001:
            print('  thread %-16s %.3f %%, %.1f wake-ups a second' % (name, share * 100, rate))
    print('  all threads       %.3f %% (by run time; the total above counts clock ticks)'
          % (sum(share for share, _ in played.threads.values()) * 100))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--tumblex', required=True)
    parser.add_argument('--seconds', type=float, default=60)
    parser.add_argument('--variants', action='store_true')
    parser.add_argument('--variant-seconds', type=float, default=20)
    parser.add_argument('--against', help='another build to measure side by side')
    parser.add_argument('--runs', type=int, default=1, help='side by side: rounds of each case')
    parser.add_argument('--audio', choices=('disk', 'file', 'pulse'), default='disk')
    parser.add_argument('--threads', action='store_true')
    args = parser.parse_args()
    tumblex = os.path.abspath(args.tumblex)
    if args.against:
        return side_by_side(tumblex, os.path.abspath(args.against), args)
    with tempfile.TemporaryDirectory() as work, ds.VirtualDisplay() as display, \
            sound_server(args, work) as server:
        played = play(display, tumblex, work, args.seconds, server=server, audio_kind=args.audio)
        lines = played.lines
        renderer = next((rest for what, _, rest in lines if what == 'renderer'), '?')
        print('cpu: %.2f %% of one core over %.0f s of play (renderer %s, audio %s; Xvfb itself '
              '%.2f %%%s)' % (played.share * 100, args.seconds, renderer, args.audio,
                              played.xshare * 100,
                              '' if server is None else
                              ', the sound server %.2f %%' % (played.server_share * 100)))
        if args.threads:
            show_threads(played)
        print('cpu at the title screen: %.3f %% of one core'
              % (idle(display, tumblex, work, 10) * 100))
        gaps, errors = pacing(lines)
        print('pacing (ms between presents a tick apart, one tick = %.3f): %s'
              % (TICK * 1000, summary(gaps)))
        print('  real less virtual interval, all presents (ms): %s' % summary(errors))
        print('  presents off by more than 2 ms: %d of %d' % (sum(abs(e) > 2 for e in errors),
                                                           len(errors)))
        print('latency (ms, the press to the present of the frame that read it): %s'
              % summary(latencies(lines, played.pressed)))
        print('  from the program taking the key in: %s' % summary(latencies(lines)))
        times, peaks = launch(display, tumblex, work)
        print('launch (ms, start to the title on screen, the first picture): %s' % summary(times))
        print('peak memory (MiB, VmHWM): %.1f after the play, %.1f at the title'
              % (played.peak, statistics.median(peaks)))
        recording = os.path.join(work, 'watched.keys')
        play(display, tumblex, work, args.seconds + 10, ['--record', recording], server=server,
             audio_kind=args.audio)
        watched = watch(display, tumblex, work, args.seconds, recording, server=server,
                        audio_kind=args.audio)
        print('cpu watching a recording of such play (--replay): %.2f %% of one core'
              % (watched.share * 100))
        if args.threads:
            show_threads(watched)
        if args.variants:
            for label, extra, env in VARIANTS:
                played = play(display, tumblex, work, args.variant_seconds, extra, env, server,
                              args.audio)
                print('cpu with %s: %.2f %% of one core' % (label, played.share * 100))
                if args.threads:
                    show_threads(played)
    return 0


VARIANTS = (
    ('--integer-scale', ['--integer-scale'], {}),
    ('--square-pixels', ['--square-pixels'], {}),
    ('--mute', ['--mute'], {}),
    ('--fullscreen', ['--fullscreen'], {}),
    ('OpenGL renderer (llvmpipe)', [], {'SDL_RENDER_DRIVER': 'opengl'}),
    ("SDL's software renderer", [], {'SDL_RENDER_DRIVER': 'software'}))


def side_by_side(tumblex, other, args):
    """Two builds, each case played (or watched) by one then the other: the CPU
    shares, then the time to the first picture and the peak memory."""
    cases = [('default 960 x 720', 'play', [], {}, args.seconds),
             ('the same, --mute', 'play', ['--mute'], {}, args.seconds),
             ('watching it (--replay)', 'watch', [], {}, args.seconds),
             ('watching it, --mute', 'watch', ['--mute'], {}, args.seconds)]
    if args.variants:
        cases += [(label, 'play', extra, env, args.variant_seconds)
                  for label, extra, env in VARIANTS if extra != ['--mute']]
    builds = (tumblex, other)
    print('cpu, %% of one core (audio %s; the threads\' run times): %s | %s'
          % (args.audio, tumblex, other))
    with tempfile.TemporaryDirectory() as work, ds.VirtualDisplay() as display, \
            sound_server(args, work) as server:
        # What is watched: a recording of the same simulated play, long enough.
        recording = os.path.join(work, 'watched.keys')
        play(display, tumblex, work, args.seconds + 10, ['--record', recording], server=server,
             audio_kind=args.audio)
        peaks = {b: [] for b in builds}
        starts = {b: [] for b in builds}
        for round in range(args.runs):
            for label, kind, extra, env, seconds in cases:
                if kind == 'play':
                    played = [play(display, build, work, seconds, extra, env, server, args.audio)
                              for build in builds]
                else:
                    played = [watch(display, build, work, seconds, recording, extra, env, server,
                                    args.audio) for build in builds]
                if label == 'default 960 x 720':
                    for build, p in zip(builds, played):
                        peaks[build].append(p.peak)
                shares = [p.exact * 100 for p in played]
                line = '%-28s %6.3f | %6.3f   (%.2fx)' % (label, *shares, shares[0] / shares[1])
                if server is not None:
                    line += '   the sound server %.2f | %.2f' % tuple(p.server_share * 100
                                                                   for p in played)
                if args.threads:
                    line += '   game thread %s' % ' | '.join(
                        '%.3f %% %.1f/s' % (p.threads.get('tumblex', (0, 0))[0] * 100,
                                            p.threads.get('tumblex', (0, 0))[1]) for p in played)
                print(line, flush=True)
            for _ in range(5):  # turn about, one start each
                for build in builds:
                    starts[build].append(launch(display, build, work, 1)[0][0])
        for build in builds:
            times = sorted(starts[build])
            print('%s: the first picture %.0f ms median (%.0f-%.0f over %d starts), peak memory '
                  'over the play %.1f MiB (%.1f-%.1f)'
                  % (build, statistics.median(times), times[0], times[-1], len(times),
                     statistics.median(peaks[build]), min(peaks[build]), max(peaks[build])))
        print('ratio of the first picture: %.2fx, of peak memory: %.2fx'
              % (statistics.median(starts[tumblex]) / statistics.median(starts[other]),
                 statistics.median(peaks[tumblex]) / statistics.median(peaks[other])))
    return 0


if __name__ == '__main__':
    sys.exit(main())
