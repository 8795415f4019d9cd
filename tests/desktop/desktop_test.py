#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The desktop window under a virtual X display (Xvfb), with SDL's disk audio
driver for the speaker:

    desktop_test.py --tumblex build/tumblex CASE...

live        a session typed into the window (xdotool): its --record replays
            headless to the very same trace, OpenGL is never loaded (it would
            be software here), the window shows the headless pictures scaled, F11 / Alt+Enter / F12 stay the host's, a held key
            repeats, and the program ends with status 0
sound       a losing game replayed in the window (--replay): its trace is the
            headless one, and the speaker's recording and the headless --wav
            both hold the three landing sweeps and the lose tune
shapes      the picture's place and pixels at the window sizes and shapes
ends        the program's own exit, closing the window, SIGTERM, SIGINT, SIGHUP
            and Ctrl+C: status 0 at once, the recording ends `end T` at the tick
            the session stopped, and the live trace, ending with its stop, is
            the trace of the recording's headless replay
lost        the X display lost under the window (its client killed, the window
            destroyed by another client, the X server gone), at the title and
            during play: status 0, one line saying why, and the recording and
            trace whole, as a window close leaves them
gamepad     a session played with SDL's virtual gamepad (the pad_session
            program): face and shoulder buttons are Space, Start is Enter,
            Back is Esc, a held button repeats, the pad unplugged and plugged
            in again plays on; the recording replays headless to the same trace
pause       a live session paused by the host: F1 and Pause at the title (the
            window's pictures show the game's own pixels around the panel), Pause
            and F9 in play, the window minimised (unmapped, as a window manager
            does), and Pause during a landing's sweep: meanwhile no tick passes in
            the live trace and the speaker is silent; it goes on only when asked,
            the recording holds none of the host's keys and replays headless to
            the identical trace
watch       a replay watched (--replay): paused, sought back (run again from its
            start) and stepped a frame, the window's picture (F12) is the
            headless run's at the frame its title says; stopped from outside
            (Ctrl+C, the window closed, SIGTERM, the X server gone) its trace
            ends with the stop, the trace of the script ended there; presses
            past the game's end: End holds at the game's end
failures    no display (none named, or one that is not there), no audio
            device, a recording or trace that cannot be written at the start
            or midway, a crash (the recording so far in RECORD.part)
"""
import argparse
import json
import os
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import desktop_session as ds  # noqa: E402
from desktop_session import Failed, expect, finish  # noqa: E402
import sound_check as sc  # noqa: E402

LOSE_KEYS = os.path.join(HERE, '..', 'golden', 'lose.keys')
WIN_KEYS = os.path.join(HERE, '..', 'golden', 'win.keys')


def same_trace(window_trace, headless_trace):
    a, b = open(window_trace).read().splitlines(), open(headless_trace).read().splitlines()
    for i, (x, y) in enumerate(zip(a, b)):
        expect(x == y, 'traces differ at line %d:\n  window   %s\n  headless %s' % (i + 1, x, y))
    expect(len(a) == len(b), 'traces differ in length: window %d, headless %d lines'
           % (len(a), len(b)))
    expect(len(a) > 0, 'empty trace')


def statements(path):
    """The statements of a key script, comments and blank lines left out."""
    with open(path) as f:
        return [line.split() for line in f if line.strip() and not line.startswith('#')]


def recording(path):
    """(tick, name) of each press of a recording."""
    presses = []
    for line in open(path):
        line = line.split('#')[0].split()
        if len(line) == 2 and line[0].isdigit():
            presses.append((int(line[0]), line[1]))
    return presses


def case_live(tumblex, work):
    record, trace, capture = (os.path.join(work, n) for n in ('live.keys', 'live.jsonl', 'cap'))
    os.mkdir(capture)
    with ds.VirtualDisplay() as display:
        proc, log = ds.start(display, tumblex, ['--record', record, '--trace', trace], work,
                             audio=os.path.join(work, 'live.raw'),
                             TUMBLEX_DESKTOP_CAPTURE=capture)
        at = log.shown('title', proc=proc)
        # OpenGL would be drawn by the processor here: it is never loaded.
        with open('/proc/%d/maps' % proc.pid) as f:
            gl = sorted({line.split()[-1] for line in f if any(
                lib in line for lib in ('libGL', 'libEGL', 'libLLVM', '_dri.so'))})
        expect(not gl, 'OpenGL loaded on a virtual display: %s' % gl)
        ds.focus(display)
        display.xdotool('key', 'F12')  # a screenshot, never a press
        display.xdotool('key', 'F11')  # fullscreen, never a press
        display.xdotool('key', 'space')
        at = log.shown('instructions', after=at, proc=proc)
        display.xdotool('key', 'alt+Return')  # back to the window; Alt stays the host's
        display.xdotool('key', 'Return')
        at = log.wait_for('frame', after=at, proc=proc)
        display.xdotool('key', 'space')
        time.sleep(0.3)
        display.xdotool('key', 'shift')  # a modifier alone: a press that queues nothing
        time.sleep(0.2)
        display.xdotool('key', 'shift+a')
        display.xdotool('keydown', 'space')  # held: it repeats
        time.sleep(1.0)
        display.xdotool('keyup', 'space')
        time.sleep(0.2)
        display.xdotool('key', 'Escape')
        at = log.shown('credits', after=at, proc=proc)
        display.xdotool('key', 'space')
        status, _, err = finish(proc)
    expect(status == 0, 'status %d; stderr: %s' % (status, err))
    shots = [n for n in os.listdir(work) if n.startswith('tumblex-') and n.endswith('.png')]
    expect(len(shots) == 1, 'F12 made %d screenshots' % len(shots))
    expect(shots[0] in err, 'F12 did not say where the screenshot went: ' + err)

    presses = recording(record)
    names = [n for _, n in presses]
    expect(names[:2] == ['space', 'enter'], 'the host keys reached the game: %s' % names[:4])
    expect('shift' in names and 'chr65' in names, 'no Shift or capital A: %s' % names)
    expect(names[-2:] == ['esc', 'space'], 'the session did not end with Esc, Space: %s' % names)
    # Space held a second: the press, then repeats about 10 a second after half a second.
    spaces = [t for t, n in presses[names.index('chr65') + 1:names.index('esc')] if n == 'space']
    expect(4 <= len(spaces) - 1 <= 7, 'a second of Space gave %d repeats' % (len(spaces) - 1))
    gaps = [b - a for a, b in zip(spaces[1:], spaces[2:])]
    expect(all(1 <= g <= 3 for g in gaps), 'repeats not every 1/10.9 s: ticks %s' % spaces)
    expect(8 <= spaces[1] - spaces[0] <= 10, 'first repeat %d ticks after the press'
           % (spaces[1] - spaces[0]))

    shots_dir = os.path.join(work, 'headless')
    os.mkdir(shots_dir)
    headless_trace = os.path.join(work, 'headless.jsonl')
    run = ds.headless(tumblex, record, work, '--trace', headless_trace, '--shots', shots_dir)
    expect(run.returncode == 0, 'the recording did not replay: %s' % run.stderr)
    same_trace(trace, headless_trace)
    verified = subprocess.run([tumblex, 'verify', record], capture_output=True, text=True)
    expect(verified.stdout == record + ': ok\n', 'the claims do not hold: ' + verified.stdout)

    # The screenshot is the title's picture; the window showed every wait's
    # picture at its size: the title and credits in 960 x 720, the
    # instructions fullscreen.
    pixels, _ = ds.read_png(os.path.join(work, shots[0]))
    title, _ = ds.read_png(os.path.join(shots_dir, '0001-title.png'))
    expect(pixels == title, 'the screenshot is not the title picture')
    for name, size in (('0001-title', (960, 720)), ('0002-instructions', (1920, 1080)),
                       ('0003-credits', (960, 720))):
        bmp = os.path.join(capture, name + '.bmp')
        width, height, _ = ds.read_bmp(bmp)
        expect((width, height) == size, '%s shown at %d x %d' % (name, width, height))
        problems = ds.compare_window(bmp, os.path.join(shots_dir, name + '.png'),
                                     ds.picture_rect(width, height))
        expect(not problems, '%s: %s' % (name, '; '.join(problems)))


def check_speaker(samples, what, length_slack):
    """The three landing sweeps and the lose tune in a recording of the lose script."""
    parts = sc.speaker_parts(samples)
    sweeps = [p for p in parts if p[0] == 'sweep']
    expect(len(sweeps) == 3, '%s: %d landing sweeps' % (what, len(sweeps)))
    for _, start, end in sweeps:
        # Falling by 1 Hz a tone from 300 to 150, the wave running on from tone to
        # tone: the strongest frequency of each 65 ms window falls with it.
        hz = sc.sweep_spectrum(samples, start)
        falls = all(b < a - 2 for a, b in zip(hz, hz[1:]))
        expect(len(hz) >= 20 and hz[0] >= 285 and hz[-1] <= 175 and falls,
               '%s: the sweep at %.2f s sounds at %s Hz, want falling from near 300 to near '
               '150' % (what, start, ' '.join('%.0f' % f for f in hz)))
        want = sc.SWEEP_TONES * sc.SWEEP_TONE
        expect(abs((end - start) - want) <= length_slack(want), '%s: the sweep at %.2f s lasts '
               '%.1f ms, want %.1f' % (what, start, (end - start) * 1000, want * 1000))
    tones = [p for p in parts if p[0] == 'tone']
    expect(len(tones) >= 3, '%s: %d tones after the sweeps' % (what, len(tones)))
    tune = tones[-3:]
    # o1 f e d#: 262, 262, 630 fast ticks, each followed by 37, 37, 90 of silence.
    for (_, a, b), hz, ticks in zip(tune, (175, 165, 156), (262, 262, 630)):
        f = sc.frequency(samples, a, b)
        # The speaker may run up to 2 % off its rate while it catches up with the
        # game (SpeakerSync's kEarlyRatio, on a busy machine): a wrong note is
        # further off than that (the next one down is 6 % lower).
        expect(abs(f - hz) < 0.025 * hz, '%s: a note at %.1f Hz, want %d' % (what, f, hz))
        want = ticks * sc.FAST_TICK
        expect(abs((b - a) - want) <= length_slack(want), '%s: the %d Hz note lasts %.1f ms, '
               'want %.1f' % (what, hz, (b - a) * 1000, want * 1000))
    ends = [b for _, _, b in tune]
    starts = [a for _, a, _ in tune[1:]] + [len(samples) / sc.RATE]
    for end, next_start, ticks in zip(ends, starts, (37, 37, 90)):
        want = ticks * sc.FAST_TICK
        expect(next_start - end >= want - length_slack(want), '%s: %.1f ms of silence after a '
               'note, want %.1f' % (what, (next_start - end) * 1000, want * 1000))
        if ticks != 90:
            expect(abs(next_start - end - want) <= length_slack(want), '%s: %.1f ms between '
                   'notes, want %.1f' % (what, (next_start - end) * 1000, want * 1000))


def case_sound(tumblex, work):
    trace, audio = os.path.join(work, 'window.jsonl'), os.path.join(work, 'window.raw')
    with ds.VirtualDisplay() as display:
        proc, _ = ds.start(display, tumblex, ['--replay', LOSE_KEYS, '--trace', trace], work,
                           audio=audio)
        status, _, err = finish(proc, timeout=120)
    expect(status == 0, 'status %d; stderr: %s' % (status, err))
    headless_trace, wav = os.path.join(work, 'headless.jsonl'), os.path.join(work, 'lose.wav')
    run = ds.headless(tumblex, LOSE_KEYS, work, '--trace', headless_trace, '--wav', wav)
    expect(run.returncode == 0, 'headless: %s' % run.stderr)
    same_trace(trace, headless_trace)
    expect(os.path.exists(wav), 'the headless run wrote no --wav')
    headless = sc.load_wav(wav)
    check_speaker(headless, 'headless --wav', lambda want: 0.005)
    # SDL's disk driver sleeps whole milliseconds per block: its clock runs about
    # 3 % slow. The speaker catches up in the silences, and within a sound by a
    # tiny ratio only: no cut, no gap, no step larger than a square edge's.
    window = sc.load_raw(audio)
    check_speaker(window, 'window audio', lambda want: 0.015 + 0.03 * want)
    edge, step = sc.largest_step(headless), sc.largest_step(window)
    expect(step <= edge * 1.02 + 2, 'window audio: a sample step of %d, a square edge makes '
           'at most %d' % (step, edge))
    for kind, a, b in sc.speaker_parts(window):
        for c, d in sc.gaps(window, a + 0.002, b - 0.002)[:1]:
            expect(False, 'window audio: the %s at %.3f s falls silent from %.4f to %.4f s'
                   % (kind, a, c, d))


def case_shapes(tumblex, work):
    # The title stays up 1.1 s, for a look at the window, then the instructions.
    title_only = os.path.join(work, 'title.keys')
    with open(title_only, 'w') as f:
        f.write('start 43000\n20 space\n')
    shots = os.path.join(work, 'headless')
    os.mkdir(shots)
    run = ds.headless(tumblex, title_only, work, '--shots', shots)
    expect(run.returncode == 0, 'headless: %s' % run.stderr)
    png = os.path.join(shots, '0001-title.png')
    cases = [
        ([], (960, 720), {}),
        (['--scale', '2'], (640, 480), {}),
        (['--scale', '1'], (320, 240), {}),
        (['--scale', '2', '--square-pixels'], (640, 400), dict(square_pixels=True)),
        (['--integer-scale'], (960, 720), dict(integer_scale=True)),
        (['--fullscreen'], (1920, 1080), {}),
        (['--fullscreen', '--square-pixels'], (1920, 1080), dict(square_pixels=True)),
        # Larger than the display: the largest 4:3 window it takes, said in one line.
        (['--scale', '5'], (1440, 1080), {}),
        (['--integer-scale', '--fullscreen'], (1920, 1080), dict(integer_scale=True)),
        # The settings file's, unless the command line says otherwise.
        ('scale = 1\nsquare-pixels = true\n', (320, 200), dict(square_pixels=True)),
        (['--scale', '2', 'scale = 1\nsquare-pixels = true\n'], (640, 400),
         dict(square_pixels=True)),
    ]
    # A display that takes 1600 x 1200: --integer-scale keeps 4:3 by 5 x 6 blocks.
    tall = [(['--integer-scale'], (1600, 1200), dict(integer_scale=True))]
    for (width, height), runs in (((1920, 1080), cases), ((1920, 1200), tall)):
        with ds.VirtualDisplay(width, height) as display:
            for args, size, shape in runs:
                shapes_case(display, tumblex, work, title_only, png, args, size, shape)


def shapes_case(display, tumblex, work, title_only, png, args, size, shape):
    """`args` may end with the text of a settings file."""
    capture = tempfile.mkdtemp(dir=work)
    env = dict(TUMBLEX_DESKTOP_CAPTURE=capture)
    args = [args] if isinstance(args, str) else args
    if args and '=' in args[-1]:
        home = tempfile.mkdtemp(dir=work)
        os.mkdir(os.path.join(home, 'tumblex'))
        with open(os.path.join(home, 'tumblex', 'tumblex.ini'), 'w') as f:
            f.write(args[-1])
        env.update(XDG_CONFIG_HOME=home)
        args = args[:-1]
    proc, log = ds.start(display, tumblex, ['--replay', title_only, '--mute', *args], work,
                         **env)
    log.shown('title', proc=proc)
    # The window itself has the size drawn for, also fullscreen with no window
    # manager to give it that.
    geometry = ds.window_geometry(display)
    status, _, err = finish(proc)
    expect(status == 0, '%s: status %d; %s' % (args, status, err))
    expect(geometry[2:] == size, '%s: the X window is %d x %d at %d, %d, want %d x %d'
           % (args, geometry[2], geometry[3], geometry[0], geometry[1], *size))
    lines = [line for line in err.splitlines() if line.strip()]
    if args == ['--scale', '5']:
        expect(len(lines) == 1 and 'usable' in lines[0] and '1440 x 1080' in lines[0],
               '%s: stderr %r' % (args, err))
    else:
        expect(not lines, '%s: stderr %r' % (args, err))
    bmp = os.path.join(capture, '0001-title.bmp')
    width, height, _ = ds.read_bmp(bmp)
    expect((width, height) == size, '%s: window %d x %d' % (args, width, height))
    rect = ds.picture_rect(width, height, **shape)
    problems = ds.compare_window(bmp, png, rect, blended_rows=rect[3] < 400)
    expect(not problems, '%s: %s' % (args, '; '.join(problems)))


def case_ends(tumblex, work):
    def end_by_window(display, proc):
        ds.close_window(display, ds.window_id(display))

    def end_by(sig):
        return lambda display, proc: proc.send_signal(sig)

    def end_by_ctrl_c(display, proc):
        display.xdotool('key', 'ctrl+c')

    def end_by_its_own_exit(display, proc):
        # Esc leaves play for the credits (from the title: the instructions first,
        # then play reads the Esc); Space ends the credits.
        display.xdotool('key', 'Escape')
        for _ in range(2):
            time.sleep(0.5)
            if proc.poll() is None:
                display.xdotool('key', 'space')

    ways = [('its own exit', end_by_its_own_exit), ('closing the window', end_by_window),
            ('SIGTERM', end_by(signal.SIGTERM)), ('SIGINT', end_by(signal.SIGINT)),
            ('SIGHUP', end_by(signal.SIGHUP)), ('Ctrl+C', end_by_ctrl_c)]
    with ds.VirtualDisplay() as display:
        for what, end in ways:
            for wait in ('title', 'play'):
                case = '%s at %s' % (what, wait)
                record = os.path.join(work, 'end.keys')
                trace = os.path.join(work, 'end.jsonl')
                audio = os.path.join(work, 'end.raw')
                proc, log = ds.start(display, tumblex, ['--record', record, '--trace', trace],
                                     work, audio=audio)
                at = log.shown('title', proc=proc)
                ds.focus(display)
                if wait == 'play':  # mid-game, the speaker sounding a landing or not
                    display.xdotool('key', 'space')
                    at = log.shown('instructions', after=at, proc=proc)
                    display.xdotool('key', 'space')
                    log.wait_for('frame', after=at, proc=proc)
                    time.sleep(0.3)
                asked = time.monotonic()
                end(display, proc)
                status, _, err = finish(proc, timeout=5)
                took = time.monotonic() - asked
                expect(status == 0, '%s: status %d; %s' % (case, status, err))
                expect(took < 1.0 or what == 'its own exit', '%s: %.2f s to end' % (case, took))
                want = ['space', 'space'] if wait == 'play' else []
                if what == 'its own exit':
                    want += ['esc', 'space'] if wait == 'play' else ['esc', 'space', 'space']
                # Ctrl went down before C: a press like any, if it came in time.
                check_ended(tumblex, work, case, record, trace, [want, want + ['ctrl']]
                            if what == 'Ctrl+C' else [want], stopped=what != 'its own exit')


def check_ended(tumblex, work, case, record, trace, wanted, stopped=True):
    """A session ended: the recording holds one of the `wanted` lists of presses and
    ends `end T`, the trace (when `stopped`) ends with the stop at T, and the
    recording replays headless to the very trace and verifies."""
    names = [n for _, n in recording(record)]
    expect(names in wanted, '%s: recorded %s' % (case, names))
    last = statements(record)[-1]
    expect(last[0] == 'end', '%s: the recording ends with %s' % (case, last))
    with open(trace) as f:
        final = json.loads(f.read().splitlines()[-1])
    if stopped:
        expect(final == {'ev': 'stop', 'reason': 'end', 'tick': int(last[1])},
               '%s: the trace ends with %s, the recording with end %s' % (case, final, last[1]))
    replayed = os.path.join(work, 'end-replayed.jsonl')
    run = ds.headless(tumblex, record, work, '--trace', replayed)
    expect(run.returncode == 0, '%s: the recording does not replay: %s' % (case, run.stderr))
    same_trace(trace, replayed)
    # It ends where the session stopped: its claims hold.
    verified = subprocess.run([tumblex, 'verify', record], capture_output=True, text=True)
    expect(verified.stdout == record + ': ok\n', '%s: %s' % (case, verified.stdout))


def case_lost(tumblex, work):
    # The X display lost under the window: the session ends as a close does.
    def killed(display, proc):
        display.xdotool('search', '--name', ds.TITLE, 'windowkill')

    def destroyed(display, proc):
        ds.destroy_window(display, ds.window_id(display))

    def server_gone(display, proc):
        display.proc.kill()

    ways = [('its client killed', killed, 'the connection to the display was lost'),
            ('the window destroyed', destroyed, 'the window was destroyed from outside'),
            ('the X server gone', server_gone, 'the connection to the display was lost')]
    for what, end, reason in ways:
        for wait in ('title', 'play'):
            case = '%s at %s' % (what, wait)
            record = os.path.join(work, 'lost.keys')
            trace = os.path.join(work, 'lost.jsonl')
            with ds.VirtualDisplay() as display:
                proc, log = ds.start(display, tumblex, ['--record', record, '--trace', trace],
                                     work, audio=os.path.join(work, 'lost.raw'))
                at = log.shown('title', proc=proc)
                if wait == 'play':
                    ds.focus(display)
                    display.xdotool('key', 'space')
                    at = log.shown('instructions', after=at, proc=proc)
                    display.xdotool('key', 'space')
                    log.wait_for('frame', after=at, proc=proc)
                    time.sleep(0.3)
                end(display, proc)
                status, _, err = finish(proc, timeout=10)
            expect(status == 0, '%s: status %d; %s' % (case, status, err))
            said = [line for line in err.splitlines() if line.startswith('tumblex:')]
            expect(said == ['tumblex: %s; the session ends as a window close does' % reason],
                   '%s: stderr %r' % (case, err))
            left = [n for n in os.listdir(work) if n.endswith('.part')]
            expect(not left, '%s: left %s' % (case, left))
            check_ended(tumblex, work, case, record, trace,
                        [['space', 'space'] if wait == 'play' else []])


def case_failures(tumblex, work):
    # No display: none named, or one with no server. SDL then settles on a video
    # driver that shows nothing; no driver is forced here.
    record, trace = os.path.join(work, 'old.keys'), os.path.join(work, 'old.jsonl')
    for path in (record, trace):
        with open(path, 'w') as f:
            f.write('# a file of the player\n')
    env = {k: v for k, v in os.environ.items()
           if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'SDL_VIDEODRIVER')}
    number = next(n for n in range(917, 999) if not os.path.exists('/tmp/.X11-unix/X%d' % n))
    for what, named in (('no display named', {}), ('no such display', {'DISPLAY': ':%d' % number})):
        run = subprocess.run([tumblex, '--record', record, '--trace', trace],
                             env=dict(env, **named), capture_output=True, text=True, timeout=30)
        lines = run.stderr.splitlines()
        expect(run.returncode == 1, '%s: status %d' % (what, run.returncode))
        expect(lines[:1] == ['Illegal function call'] and len(lines) == 2 and
               lines[1].startswith('tumblex: no display to open a window on: '),
               '%s: stderr %r' % (what, run.stderr))
        for path in (record, trace):
            with open(path) as f:
                expect(f.read() == '# a file of the player\n', '%s: %s touched' % (what, path))
        expect(sorted(os.listdir(work)) == ['old.jsonl', 'old.keys'],
               '%s: left %s' % (what, os.listdir(work)))
    short = os.path.join(work, 'short.keys')
    with open(short, 'w') as f:
        f.write('start 43000\n2 space\n4 space\n30 esc\n32 space\n')
    with ds.VirtualDisplay() as display:
        # No audio device: one warning, then the same game, silent.
        trace = os.path.join(work, 'silent.jsonl')
        proc, _ = ds.start(display, tumblex, ['--replay', short, '--trace', trace], work,
                           SDL_AUDIODRIVER='no-such-driver')
        status, _, err = finish(proc)
        expect(status == 0, 'no audio: status %d; %s' % (status, err))
        warnings = [line for line in err.splitlines() if line.strip()]
        expect(len(warnings) == 1 and 'sound' in warnings[0], 'no audio: stderr %r' % err)
        headless_trace = os.path.join(work, 'headless.jsonl')
        ds.headless(tumblex, short, work, '--trace', headless_trace)
        same_trace(trace, headless_trace)
        # A recording that cannot be written: one line naming it, nothing opened.
        bad = os.path.join(work, 'no-such-dir', 'x.keys')
        proc, _ = ds.start(display, tumblex, ['--record', bad], work)
        status, _, err = finish(proc)
        expect(status == 2 and len(err.splitlines()) == 1 and bad in err,
               'unwritable recording: status %d, stderr %r' % (status, err))
        # A crash: the old recording stays, and RECORD.part holds every press made,
        # and replays.
        proc, log = ds.start(display, tumblex, ['--mute', '--record', record], work)
        at = log.shown('title', proc=proc)
        ds.focus(display)
        display.xdotool('key', 'space')
        at = log.shown('instructions', after=at, proc=proc)
        display.xdotool('key', 'space')
        log.wait_for('frame', after=at, proc=proc)
        proc.kill()
        finish(proc)
        with open(record) as f:
            expect(f.read() == '# a file of the player\n', 'a crash touched the old recording')
        part = record + '.part'
        expect([n for _, n in recording(part)] == ['space', 'space'],
               'after a crash the recording holds %s' % recording(part))
        run = ds.headless(tumblex, part, work)
        expect(run.returncode == 0, 'the crashed recording does not replay: %s' % run.stderr)
        os.remove(part)
        # A full device takes no recording: said at once, with the real reason.
        proc, _ = ds.start(display, tumblex, ['--mute', '--record', '/dev/full'], work)
        status, _, err = finish(proc, timeout=10)
        # The header written at once fails the run, as a full trace does (status 1).
        expect(status == 1 and err == 'tumblex: cannot write the recording /dev/full: '
               'No space left on device\n', 'a full recording: status %d, stderr %r'
               % (status, err))
        # A trace that cannot be written: the session stops at its first wait.
        proc, _ = ds.start(display, tumblex, ['--mute', '--trace', '/dev/full'], work)
        status, _, err = finish(proc, timeout=10)
        expect(status == 1 and err == 'tumblex: cannot write the trace /dev/full: '
               'No space left on device\n', 'a full trace: status %d, stderr %r' % (status, err))
        # One that fails midway (its reader goes away): the session stops at once
        # with the reason rather than play on unkept.
        fifo = os.path.join(work, 'fifo.keys')
        os.mkfifo(fifo)
        got = []

        def read_a_little():
            with open(fifo) as f:
                while len(got) < 3:  # the heading, the start and one press
                    got.append(f.readline())

        reader = threading.Thread(target=read_a_little)
        reader.start()
        proc, log = ds.start(display, tumblex, ['--mute', '--record', fifo], work)
        at = log.shown('title', proc=proc)
        ds.focus(display)
        display.xdotool('key', 'space')
        at = log.shown('instructions', after=at, proc=proc)
        reader.join(timeout=10)
        for _ in range(40):
            if proc.poll() is not None:
                break
            display.xdotool('key', 'space')
            time.sleep(0.1)
        status, _, err = finish(proc, timeout=5)
        expect(got[2:] == ['0 space\n'] or got[2].endswith(' space\n'),
               'the reader got %s' % got)
        expect(status == 1 and err == 'tumblex: cannot write the recording %s: Broken pipe\n'
               % fifo, 'a recording failing midway: status %d, stderr %r' % (status, err))


def case_gamepad(tumblex, work, pad_session=None):
    expect(pad_session, 'the gamepad case needs --pad-session')
    record, trace = (os.path.join(work, n) for n in ('pad.keys', 'pad.jsonl'))
    with ds.VirtualDisplay() as display:
        proc, log = ds.start(display, pad_session, ['--record', record, '--trace', trace, '--mute'],
                             work, stdin=subprocess.PIPE)

        def pad(*commands):
            # A while between: a press and release between two looks at the pad is no press.
            for command in commands:
                try:
                    proc.stdin.write(command + '\n')
                    proc.stdin.flush()
                except BrokenPipeError:  # the program has ended
                    return
                time.sleep(0.12)

        pad('plug')
        at = log.shown('title', proc=proc)
        ds.focus(display)  # pads, like keys, go to the window that has the keyboard
        pad('down a', 'up a')
        at = log.shown('instructions', after=at, proc=proc)
        pad('down start', 'up start')
        at = log.wait_for('frame', after=at, proc=proc)
        pad('down dpup', 'up dpup')  # no key
        pad('down leftshoulder')  # held for about 0.9 s: it repeats
        time.sleep(0.8)
        pad('up leftshoulder', 'unplug')
        time.sleep(0.3)
        pad('plug')
        time.sleep(0.3)
        pad('down y', 'up y', 'down back', 'up back')
        at = log.shown('credits', after=at, proc=proc)
        pad('down rightshoulder', 'up rightshoulder')
        status, _, err = finish(proc)
    expect(status == 0, 'status %d; stderr: %s' % (status, err))
    presses = recording(record)
    names = [n for _, n in presses]
    expect(names[:2] == ['space', 'enter'], 'A, Start: %s' % names[:4])
    expect(names[-3:] == ['space', 'esc', 'space'], 'Y, Back, right shoulder: %s' % names[-4:])
    expect(set(names) == {'space', 'enter', 'esc'}, 'other presses: %s' % names)
    spaces = [t for t, _ in presses[2:-3]]
    expect(4 <= len(spaces) - 1 <= 7, '0.9 s of a shoulder gave %d repeats' % (len(spaces) - 1))
    expect(8 <= spaces[1] - spaces[0] <= 10, 'first repeat %d ticks after the press'
           % (spaces[1] - spaces[0]))
    headless_trace = os.path.join(work, 'headless.jsonl')
    run = ds.headless(tumblex, record, work, '--trace', headless_trace)
    expect(run.returncode == 0, 'the recording did not replay: %s' % run.stderr)
    same_trace(trace, headless_trace)


def window_title(display):
    return subprocess.run(['xdotool', 'search', '--sync', '--name', ds.TITLE, 'getwindowname'],
                          env=display.env(), check=True, capture_output=True, text=True,
                          timeout=30).stdout.strip()


def title_when(display, proc, ok, what, timeout=30):
    """The window's title once `ok` holds for it."""
    deadline = time.monotonic() + timeout
    while True:
        title = window_title(display)
        if ok(title):
            return title
        if proc.poll() is not None:
            raise Failed('the program ended (status %d) before %s' % (proc.returncode, what))
        if time.monotonic() > deadline:
            raise Failed('no %s within %d s; the title: %r' % (what, timeout, title))
        time.sleep(0.05)


def title_frame(title):
    words = title.split()
    return int(words[words.index('frame') + 1]) if 'frame' in words else 0


def screenshots(work):
    return sorted(n for n in os.listdir(work) if n.startswith('tumblex-') and n.endswith('.png'))


def live_trace(path):
    """The live trace written so far (the session writes PATH.part)."""
    try:
        return open(path + '.part').read()
    except FileNotFoundError:
        return ''


def samples_of(path, start, end):
    """The samples of the disk driver's recording from byte `start` to `end`."""
    with open(path, 'rb') as f:
        f.seek(start - start % 2)
        data = f.read((end - start) // 2 * 2)
    return struct.unpack('<%dh' % (len(data) // 2), data)


class Player:
    """Answers every wall pause with Shift, as lose.keys does, while it waits for
    something else."""

    def __init__(self, display, proc, log):
        self.display, self.proc, self.log = display, proc, log
        self.seen = len(log.poll())

    def play_until(self, done, what, timeout=60):
        deadline = time.monotonic() + timeout
        while not done():
            lines = self.log.poll()
            for line in lines[self.seen:]:
                if line[0] == 'wait' and line[2] == 'pause':
                    self.display.xdotool('key', 'shift')
            self.seen = len(lines)
            expect(self.proc.poll() is None, 'the program ended before %s' % what)
            expect(time.monotonic() < deadline, 'no %s within %d s' % (what, timeout))
            time.sleep(0.005)

    def pause_with(self, *keys, state='on'):
        """Presses the keys and waits for the host's pause to say `state`."""
        at = len(self.log.poll())
        self.display.xdotool(*keys)
        self.log.wait_for('pause', state, after=at, proc=self.proc)
        self.seen = len(self.log.poll())


def stands_still(player, trace, seconds, what):
    """No tick passes in the live trace for `seconds` (the host is paused)."""
    before = live_trace(trace)
    frames = len([line for line in player.log.poll() if line[0] == 'frame'])
    time.sleep(seconds)
    expect(live_trace(trace) == before, 'the live trace moved on while paused (%s)' % what)
    expect(len([line for line in player.log.poll() if line[0] == 'frame']) == frames,
           'a frame ran while paused (%s)' % what)
    return before


def case_pause(tumblex, work):
    record, trace, capture = (os.path.join(work, n) for n in ('paused.keys', 'paused.jsonl', 'cap'))
    audio = os.path.join(work, 'paused.raw')
    os.mkdir(capture)
    with ds.VirtualDisplay() as display:
        proc, log = ds.start(display, tumblex, ['--record', record, '--trace', trace], work,
                             audio=audio, TUMBLEX_DESKTOP_CAPTURE=capture)
        log.shown('title', proc=proc)
        ds.focus(display)
        player = Player(display, proc, log)
        # The keys, then the pause, over the title: pictures of the window meanwhile.
        player.pause_with('key', 'F1', state='help')
        player.pause_with('key', 'F1', state='off')
        player.pause_with('key', 'Pause')
        player.pause_with('key', 'F9', state='off')
        display.xdotool('key', 'space')
        at = log.shown('instructions', proc=proc)
        display.xdotool('key', 'Return')
        log.wait_for('frame', after=at, proc=proc)
        time.sleep(1.0)

        # In play, by the key.
        player.pause_with('key', 'Pause')
        stands_still(player, trace, 3.0, 'Pause')
        player.pause_with('key', 'F9', state='off')
        frames = len([line for line in log.poll() if line[0] == 'frame'])
        player.play_until(lambda: len([line for line in log.poll() if line[0] == 'frame'])
                          > frames + 30, 'play after the pause')

        # Minimised: without a window manager, unmapped as one would.
        window = ds.window_id(display)
        player.pause_with('windowunmap', str(window))
        stands_still(player, trace, 3.0, 'minimised')
        display.xdotool('windowmap', str(window))
        ds.focus(display)
        stands_still(player, trace, 1.0, 'back, not going on by itself')
        expect(not [line for line in log.poll()[player.seen:] if line[0] == 'pause'],
               'coming back went on by itself')
        player.pause_with('key', 'F9', state='off')

        # During a landing's sweep of tones: the speaker falls silent, then goes on.
        player.play_until(lambda: '"ev":"tone"' in live_trace(trace), 'landing')
        player.pause_with('key', 'Pause')
        time.sleep(0.3)
        quiet_from = os.path.getsize(audio)
        cut = stands_still(player, trace, 3.0, 'in a sweep')
        quiet_to = os.path.getsize(audio)
        player.pause_with('key', 'Pause', state='off')
        time.sleep(1.5)
        after = os.path.getsize(audio)
        display.xdotool('key', 'Escape')
        player.play_until(lambda: any(line[0] == 'wait' and line[2] == 'credits'
                                      for line in log.poll()), 'the credits')
        display.xdotool('key', 'space')
        status, _, err = finish(proc)
    expect(status == 0, 'status %d; stderr: %s' % (status, err))

    expect(quiet_to - quiet_from > 2 * 48000, 'the speaker wrote %d bytes in 3 s of pause'
           % (quiet_to - quiet_from))
    loud = [v for v in samples_of(audio, quiet_from, quiet_to) if v != 0]
    expect(not loud, '%d samples of sound while paused' % len(loud))
    if cut.rstrip().splitlines()[-1].startswith('{"ev":"tone"'):
        # Paused within the sweep: the rest of it follows.
        expect(any(samples_of(audio, quiet_to, after)), 'no sound after the sweep went on')

    names = [n for _, n in recording(record)]
    expect(set(names) <= {'space', 'enter', 'shift', 'esc'} and names[:2] == ['space', 'enter'],
           'the host keys reached the recording: %s' % sorted(set(names)))
    shots = os.path.join(work, 'headless')
    os.mkdir(shots)
    headless_trace = os.path.join(work, 'headless.jsonl')
    run = ds.headless(tumblex, record, work, '--trace', headless_trace, '--shots', shots)
    expect(run.returncode == 0, 'the recording did not replay: %s' % run.stderr)
    same_trace(trace, headless_trace)

    # The window's pictures in the pauses: the game's own pixels around the panel.
    panels = [tuple(int(v) for v in line[2].split()) for line in log.poll() if line[0] == 'overlay']
    # (A picture at every pause: the first two are the title's.)
    expect(len(panels) >= 2, '%d pictures of a panel' % len(panels))
    for name, panel in zip(('help-1', 'paused-2'), panels):
        bmp = os.path.join(capture, name + '.bmp')
        width, height, pixels = ds.read_bmp(bmp)
        x, y, w, h = panel
        expect(w > 100 and h > 30 and (width, height) == (960, 720),
               '%s: the panel at %s in %d x %d' % (name, panel, width, height))
        expect(pixels[y + 1][x + w // 2] != (0, 0, 0), '%s: no panel drawn at %s' % (name, panel))
        problems = ds.compare_window(bmp, os.path.join(shots, '0001-title.png'),
                                     ds.picture_rect(width, height), exclude=panel)
        expect(not problems, '%s: %s' % (name, '; '.join(problems)))


def case_watch(tumblex, work):
    trace = os.path.join(work, 'watched.jsonl')
    with ds.VirtualDisplay() as display:
        proc, log = ds.start(display, tumblex, ['--mute', '--replay', WIN_KEYS, '--trace', trace],
                             work)
        title_when(display, proc, lambda t: title_frame(t) >= 20, 'play')
        ds.focus(display)
        display.xdotool('key', 'Up', 'Up')  # 4x
        title_when(display, proc, lambda t: '4x' in t and title_frame(t) >= 300, 'frame 300 at 4x')
        display.xdotool('key', 'space')
        paused = title_when(display, proc, lambda t: 'paused' in t, 'the pause')
        display.xdotool('key', 'Left')
        landed = title_when(display, proc, lambda t: 'paused' in t and
                            title_frame(t) < title_frame(paused) - 50, 'the seek back')
        frame = title_frame(landed)
        display.xdotool('key', 'F12')
        title_when(display, proc, lambda t: len(screenshots(work)) == 1, 'the first screenshot')
        time.sleep(1.1)  # screenshots are named by the second
        display.xdotool('key', 'period')
        title_when(display, proc, lambda t: title_frame(t) == frame + 1, 'the step')
        display.xdotool('key', 'F12')
        title_when(display, proc, lambda t: len(screenshots(work)) == 2, 'the second screenshot')
        time.sleep(0.5)
        expect(title_frame(window_title(display)) == frame + 1, 'a step ran on')
        display.xdotool('key', 'Escape')  # ends the watching
        status, _, err = finish(proc)
        expect(status == 0, 'watching ended with status %d: %s' % (status, err))
    shots = os.path.join(work, 'shots')
    os.makedirs(shots, exist_ok=True)
    subprocess.run([tumblex, '--headless', '--keys', WIN_KEYS, '--shots', shots, '--shot-frames',
                    '%d,%d' % (frame, frame + 1), '--trace', os.path.join(work, 'headless.jsonl')],
                   check=True)
    for name, n in zip(screenshots(work), (frame, frame + 1)):
        headless = [f for f in os.listdir(shots) if f.endswith('-frame-%d.png' % n)]
        expect(len(headless) == 1, 'no headless picture of frame %d' % n)
        expect(ds.read_png(os.path.join(work, name)) == ds.read_png(os.path.join(shots, headless[0])),
               'the window at frame %d is not the headless picture' % n)
    watched = open(trace).read().splitlines()
    headless = open(os.path.join(work, 'headless.jsonl')).read().splitlines()
    expect(len(watched) > 300 and watched[:-1] == headless[:len(watched) - 1],
           'the watched trace (%d lines) is not the headless one' % len(watched))
    # Stopped behind where an earlier run went (the seek back): the trace still
    # goes to the furthest point, and ends with the stop there.
    check_watched_stop(tumblex, work, 'Ctrl+C after a seek back', WIN_KEYS, trace)

    # Stopped from outside in other ways, as a live session is.
    def by_window(display, proc):
        ds.close_window(display, ds.window_id(display))

    def by_sigterm(display, proc):
        proc.send_signal(signal.SIGTERM)

    def by_server_gone(display, proc):
        display.proc.kill()

    for what, end in (('closing the window', by_window), ('SIGTERM', by_sigterm),
                      ('the X server gone', by_server_gone)):
        with ds.VirtualDisplay() as display:
            proc, _ = ds.start(display, tumblex, ['--mute', '--replay', WIN_KEYS, '--trace', trace],
                               work)
            title_when(display, proc, lambda t: title_frame(t) >= 20, 'play')
            end(display, proc)
            status, _, err = finish(proc)
        expect(status == 0, '%s: status %d: %s' % (what, status, err))
        check_watched_stop(tumblex, work, what, WIN_KEYS, trace)

    # Presses that run on past the game's end (one long after it): the length is
    # where the game ends, and End holds there, paused, with the window open.
    beyond = os.path.join(work, 'beyond.keys')
    with open(WIN_KEYS) as f, open(beyond, 'w') as out:
        out.write(f.read() + '99999 space\n')
    with ds.VirtualDisplay() as display:
        proc, _ = ds.start(display, tumblex, ['--mute', '--replay', beyond], work)
        title_when(display, proc, lambda t: title_frame(t) >= 1, 'play')
        ds.focus(display)
        display.xdotool('key', 'End')
        held = title_when(display, proc, lambda t: 'paused' in t and title_frame(t) > 1000,
                          'the end')
        time.sleep(1.0)
        expect(proc.poll() is None, 'End ended the watching: status %s' % proc.poll())
        expect(window_title(display) == held, 'the end did not hold: %r' % window_title(display))
        display.xdotool('key', 'ctrl+c')
        status, _, err = finish(proc)
        expect(status == 0, 'watching past the end: status %d: %s' % (status, err))
    words = held.split()
    position, length = words[words.index('/') - 1], words[words.index('/') + 1]
    expect(seconds(length) - seconds(position) < 1.0 and seconds(length) < 20 * 60,
           'at the end the title says %r' % held)


def seconds(text):
    """Seconds of a readout's 'M:SS.T'."""
    m, sec = text.split(':')
    return int(m) * 60 + float(sec)


def check_watched_stop(tumblex, work, case, keys, trace):
    """A watched replay stopped from outside: its trace ends with the stop at
    tick T, and is the trace of the script ended at T, run headless."""
    with open(trace) as f:
        lines = f.read().splitlines()
    final = json.loads(lines[-1])
    expect(final.get('ev') == 'stop' and final.get('reason') == 'end',
           '%s: the watched trace ends with %s' % (case, final))
    ended = os.path.join(work, 'ended.keys')
    with open(keys) as f, open(ended, 'w') as out:
        out.write(f.read() + 'end %d\n' % final['tick'])
    headless = os.path.join(work, 'ended.jsonl')
    run = ds.headless(tumblex, ended, work, '--trace', headless)
    expect(run.returncode == 0, '%s: the ended script does not replay: %s' % (case, run.stderr))
    same_trace(trace, headless)


CASES = {'live': case_live, 'pause': case_pause, 'sound': case_sound, 'shapes': case_shapes, 'ends': case_ends,
         'lost': case_lost,
         'watch': case_watch, 'failures': case_failures, 'gamepad': case_gamepad}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--tumblex', required=True)
    parser.add_argument('--pad-session', help='the pad_session program, for the gamepad case')
    parser.add_argument('--keep', help='keep the files of the run in this directory')
    parser.add_argument('cases', nargs='*', default=list(CASES))
    args = parser.parse_args()
    tumblex = os.path.abspath(args.tumblex)
    passed = failed = 0
    for name in args.cases:
        work = args.keep and os.path.join(args.keep, name) or tempfile.mkdtemp(prefix='desktop-')
        os.makedirs(work, exist_ok=True)
        began = time.monotonic()
        try:
            if name == 'gamepad':
                case_gamepad(tumblex, work, args.pad_session and os.path.abspath(args.pad_session))
            else:
                CASES[name](tumblex, work)
            passed += 1
            print('%s: ok (%.1f s)' % (name, time.monotonic() - began))
        except (Failed, AssertionError) as e:
            failed += 1
            print('%s: FAILED: %s' % (name, e))
        finally:
            if not args.keep:
                subprocess.run(['rm', '-rf', work])
    print('%d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
