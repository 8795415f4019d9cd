#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The Windows build under Wine, against the Linux build:

    wine_test.py --linux build/tumblex --zip build-windows/tumblex-V-windows-x64.zip
                 [--installer build-windows/tumblex-V-windows-x64-setup.exe] [CASE...]

headless    every golden key script replayed by tumblex.exe --headless writes
            the very same bytes of trace, pictures, WAV and stamped recording
            as the Linux build, over stale files of those names; and
            tumblex.exe verify holds the Linux build's stamped recordings
window      under Xvfb the window opens and shows the title screen: the
            window's picture is the headless title picture scaled, drawn
            through Direct3D and by the program's own scaler; and its icon
            is the ship the Linux build draws for its menu
record      a session typed into the window under Wine (--record) replays
            headless on Linux to the trace the window wrote: one ended by
            its keys, one by the console's Ctrl+C in the middle of play
message     started on a console of its own (as from Explorer), an error
            is shown in a message box, which holds the program until closed
installer   (with --installer) the installer run silently (/S) puts the zip's
            files, a Start-menu shortcut, an Apps & features entry and the
            .keys association in place for this user; the installed program
            replays every golden script to the Linux build's trace; the
            silent uninstaller leaves no file, shortcut or registry entry

The exe is the one in the zip. Wine runs in a prefix of its own, made anew.
Needs wine64, and for window and record Xvfb and xdotool.
"""
import argparse
import concurrent.futures
import ctypes
import filecmp
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, '..', 'golden')
sys.path[:0] = [os.path.join(HERE, '..', 'desktop'), os.path.join(HERE, '..', 'support')]
import desktop_session as ds  # noqa: E402
from desktop_session import Failed, expect, finish  # noqa: E402
from png_files import read_rgba_png  # noqa: E402


class Wine:
    """Runs tumblex.exe in a Wine prefix of its own."""

    def __init__(self, exe, work):
        self.exe = exe
        self.command = (shutil.which('wine64') or shutil.which('wine') or
                        next((p for p in ('/usr/lib/wine/wine64', '/usr/lib/wine/wine')
                              if os.path.exists(p)), None))
        expect(self.command, 'no wine64 (apt-get install wine64)')
        # No prompts to install .NET or a browser engine into the new prefix.
        # Its server's socket in the work folder too, which goes when the test ends.
        os.mkdir(os.path.join(work, 'tmp'))
        # Nor may Wine copy the installer's shortcut and file association into this
        # machine's own menus (winemenubuilder): its folders for them are the test's.
        self.env = dict(os.environ, WINEPREFIX=os.path.join(work, 'wineprefix'), WINEDEBUG='-all',
                        WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d',
                        TMPDIR=os.path.join(work, 'tmp'),
                        XDG_DATA_HOME=os.path.join(work, 'xdg-data'),
                        XDG_CONFIG_HOME=os.path.join(work, 'xdg-config'))
        self.env.pop('DISPLAY', None)

    def args(self, *args):
        return [self.command, self.exe, *args]

    def run(self, *args, cwd=None, timeout=300):
        return subprocess.run(self.args(*args), cwd=cwd, env=self.env, capture_output=True,
                              text=True, timeout=timeout)

    def run_program(self, program, *args, timeout=300):
        """Another Windows program, or one of Wine's own (cmd, reg, winepath)."""
        return subprocess.run([self.command, program, *args], env=self.env, capture_output=True,
                              text=True, timeout=timeout)

    def wait(self):
        """Until every program in the prefix has ended and the registry is saved."""
        server = os.path.join(os.path.dirname(self.command), 'wineserver')
        if not os.path.exists(server):
            server = shutil.which('wineserver') or 'wineserver'
        subprocess.run([server, '-w'], env=self.env, capture_output=True, timeout=120)

    def unix_path(self, windows_path):
        """A folder named by a variable of Windows' (%LOCALAPPDATA%) as a path here."""
        said = self.run_program('cmd', '/c', 'echo', windows_path).stdout.strip().strip('"')
        return self.run_program('winepath', '-u', said).stdout.strip()

    def stop(self):
        server = os.path.join(os.path.dirname(self.command), 'wineserver')
        if not os.path.exists(server):
            server = shutil.which('wineserver') or 'wineserver'
        subprocess.run([server, '-k'], env=self.env, capture_output=True, timeout=60)


def golden_runs():
    """(name, keys path, extra arguments) of every golden key script."""
    runs = []
    for name in sorted(f[:-5] for f in os.listdir(GOLDEN) if f.endswith('.keys')):
        keys = os.path.join(GOLDEN, name + '.keys')
        extra = []
        for line in open(keys):
            if line.startswith('# shot-frames:'):
                extra = ['--shot-frames', line.split(':', 1)[1].strip()]
        runs.append((name, keys, extra))
    return runs


OUTPUTS = ('trace.jsonl', 'sound.wav', 'stamped.keys')


def replay(run, keys, extra, out):
    """Replays `keys` headless into `out`, where stale files of the output
    names wait to be replaced and a file of another name waits among the
    pictures; `run` is subprocess.run's stand-in."""
    os.makedirs(os.path.join(out, 'shots'), exist_ok=True)
    # A file of the player's, named in another script, already in the folder.
    with open(os.path.join(out, 'shots', '\u0437\u0430\u043c\u0435\u0442\u043a\u0430.txt'), 'w') as f:
        f.write('kept\n')
    for name in OUTPUTS:
        with open(os.path.join(out, name), 'w') as f:
            f.write('stale\n' * 10000)
    trace, wav, stamped = (os.path.join(out, name) for name in OUTPUTS)
    result = run('--headless', '--keys', keys, '--trace', trace, '--shots',
                 os.path.join(out, 'shots'), '--wav', wav, '--stamp', stamped, *extra)
    expect(result.returncode == 0, '%s: status %d: %s' % (keys, result.returncode, result.stderr))


def linux_runner(tumblex):
    return lambda *args: subprocess.run([tumblex, *args], capture_output=True, text=True,
                                        timeout=300)


# Windows reads and writes in a folder whose name no single-byte code page holds.
WINDOWS_SIDE = 'windows \u0436\u20ac\u00e9'


def case_headless(linux, wine, work):
    # This build's help: its own settings file, and no --video, which it has not.
    help_text = wine.run('--help').stdout
    expect('%APPDATA%\\tumblex\\tumblex.ini' in help_text and '--video' not in help_text,
           'tumblex.exe --help names the settings file or --video wrongly:\n' + help_text)
    refused = wine.run('--headless', '--keys', os.path.join(GOLDEN, 'quit.keys'), '--video',
                       os.path.join(work, 'quit.mp4'))
    expect(refused.returncode == 2 and 'no video export' in refused.stderr,
           '--video: status %d: %s' % (refused.returncode, refused.stderr))
    print('  --help names %APPDATA%\\tumblex\\tumblex.ini and no --video, which is refused')
    runs = golden_runs()
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        jobs = []
        for name, keys, extra in runs:
            here = os.path.join(work, 'headless', name)
            os.makedirs(os.path.join(here, WINDOWS_SIDE))
            copy = os.path.join(here, WINDOWS_SIDE, name + '.keys')
            shutil.copy(keys, copy)
            jobs.append(pool.submit(replay, linux_runner(linux), keys, extra,
                                    os.path.join(here, 'linux')))
            jobs.append(pool.submit(replay, wine.run, copy, extra, os.path.join(here, WINDOWS_SIDE)))
        for job in jobs:
            job.result()
    for name, _, _ in runs:
        a, b = (os.path.join(work, 'headless', name, side) for side in ('linux', WINDOWS_SIDE))
        files = list(OUTPUTS) + ['shots/' + n for n in sorted(os.listdir(a + '/shots'))]
        expect(sorted(os.listdir(a + '/shots')) == sorted(os.listdir(b + '/shots')),
               '%s: the pictures differ in number or name' % name)
        for f in files:
            expect(filecmp.cmp(os.path.join(a, f), os.path.join(b, f), shallow=False),
                   '%s: %s differs between Linux and Windows' % (name, f))
        print('  %s: trace, WAV, stamped recording and %d pictures the same'
              % (name, len(files) - len(OUTPUTS) - 1))
    stamped = [os.path.join(work, 'headless', name, 'linux', 'stamped.keys') for name, _, _ in runs]
    result = wine.run('verify', *stamped)
    expect(result.returncode == 0 and result.stdout.count(': ok') == len(runs),
           'tumblex.exe verify of the Linux recordings: status %d: %s%s'
           % (result.returncode, result.stdout, result.stderr))
    print('  tumblex.exe verify: the %d recordings stamped on Linux hold' % len(runs))


def start_window(wine, display, args, work, **env):
    """tumblex.exe in a window on the virtual display, with SDL's own Windows
    drivers: the video one through Wine's X11, the disk one for the speaker."""
    log_path = os.path.join(work, 'timing-%d.log' % time.monotonic_ns())
    run_env = dict(wine.env, DISPLAY=display.name, SDL_VIDEODRIVER='windows',
                   SDL_AUDIODRIVER='disk', SDL_DISKAUDIOFILE=os.path.join(work, 'speaker.raw'),
                   TUMBLEX_DESKTOP_LOG=log_path)
    run_env.update({k: str(v) for k, v in env.items()})
    proc = subprocess.Popen(wine.args(*args), cwd=work, env=run_env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    return proc, ds.TimingLog(log_path)


def window_icons(display, window):
    """{(width, height): rows of (r, g, b, a)} of the window's _NET_WM_ICON."""
    x = ctypes.CDLL('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    ulong_p = ctypes.POINTER(ctypes.c_ulong)
    x.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ulong_p, ctypes.POINTER(ctypes.c_int), ulong_p, ulong_p,
        ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x.XOpenDisplay(display.name.encode())
    kind, count, left, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    form = ctypes.c_int()
    x.XGetWindowProperty(dpy, window, x.XInternAtom(dpy, b'_NET_WM_ICON', 0), 0, 1 << 20, 0, 0,
                         ctypes.byref(kind), ctypes.byref(form), ctypes.byref(count),
                         ctypes.byref(left), ctypes.byref(data))
    icons, i = {}, 0
    if data.value:
        longs = ctypes.cast(data, ulong_p)  # 32-bit ARGB values, one in each long
        while i + 2 <= count.value:
            w, h = longs[i], longs[i + 1]
            pixels = [longs[i + 2 + k] for k in range(w * h)]
            icons[(w, h)] = [[(p >> 16 & 255, p >> 8 & 255, p & 255, p >> 24 & 255)
                              for p in pixels[y * w:(y + 1) * w]] for y in range(h)]
            i += 2 + w * h
        x.XFree(data)
    x.XCloseDisplay(dpy)
    return icons


def same_icon(got, want):
    """Alpha everywhere, colour where opaque (a translucent pixel's colour may be
    premultiplied on the way)."""
    return all(g[3] == w[3] and (w[3] < 255 or g[:3] == w[:3])
               for grow, wrow in zip(got, want) for g, w in zip(grow, wrow))


# Wine's Direct3D, drawn by Mesa's software OpenGL here; and with no Direct3D,
# OpenGL alone, which the program sees drawn by the processor and passes by for
# its own scaler into the window's surface.
WINDOW_PATHS = (('direct3d', {}), ('surface', {'WINEDLLOVERRIDES': 'mscoree,mshtml=;d3d9,d3d11='}))


def window_title(linux, wine, work, renderer, env):
    """Opens the window, checks the title picture it shows; returns its icons."""
    capture, record = os.path.join(work, 'capture'), os.path.join(work, 'window.keys')
    os.makedirs(capture)
    with ds.VirtualDisplay() as display:
        proc, log = start_window(wine, display, ['--record', record], work,
                                 TUMBLEX_DESKTOP_CAPTURE=capture, **env)
        log.shown('title', timeout=60, proc=proc)
        window = ds.window_id(display)  # an X window: Wine's, on the display
        icons = window_icons(display, window)
        ds.close_window(display, window)
        status, _, err = finish(proc, timeout=30)
    expect(status == 0, 'status %d after the window was closed; stderr: %s' % (status, err))
    used = [rest for what, _, rest in log.poll() if what == 'renderer']
    expect(used == [renderer], 'drawn by %s, want %s' % (used, renderer))
    # The title's stars depend on the time of day the run began: the recording's.
    shots = os.path.join(work, 'shots')
    os.mkdir(shots)
    run = ds.headless(linux, record, work, '--shots', shots)
    expect(run.returncode == 0, 'the recording did not replay on Linux: %s' % run.stderr)
    bmp = os.path.join(capture, '0001-title.bmp')
    width, height, _ = ds.read_bmp(bmp)
    expect((width, height) == (960, 720), 'the title shown at %d x %d' % (width, height))
    problems = ds.compare_window(bmp, os.path.join(shots, '0001-title.png'),
                                 ds.picture_rect(width, height))
    expect(not problems, '%s: the title: %s' % (renderer, '; '.join(problems)))
    print('  %s: the window opened at 960 x 720 and showed the title picture' % renderer)
    return icons


def case_window(linux, wine, work):
    for renderer, env in WINDOW_PATHS:
        icons = window_title(linux, wine, os.path.join(work, renderer), renderer, env)
    ship = glob.glob(os.path.join(os.path.dirname(linux), 'packaging', 'icons', '32x32', 'apps',
                                  '*.png'))
    expect(ship, 'no 32 px icon beside the Linux build')
    width, height, want = read_rgba_png(ship[0])
    expect((32, 32) in icons, 'the window has no 32 px icon: %s' % sorted(icons))
    expect(same_icon(icons[(32, 32)], want), 'the window\'s 32 px icon is not the ship')
    print('  its icon is the ship (%s px)' % ', '.join('%d' % w for w, _ in sorted(icons)))


def recorded_session(linux, wine, work, stop):
    """Types a session into the window with --record and --trace; `stop` ends
    it: 'keys' (Esc, then Space on the credits) or 'ctrl-c' (the console's
    Ctrl+C in the middle of play). The recording must replay on Linux to the
    trace the window wrote."""
    record, trace = os.path.join(work, stop + '.keys'), os.path.join(work, stop + '.jsonl')
    with ds.VirtualDisplay() as display:
        proc, log = start_window(wine, display, ['--record', record, '--trace', trace], work)
        at = log.shown('title', timeout=60, proc=proc)
        ds.focus(display)
        display.xdotool('key', 'space')
        at = log.shown('instructions', after=at, proc=proc)
        display.xdotool('key', 'Return')
        at = log.wait_for('frame', after=at, proc=proc)
        for _ in range(4):
            time.sleep(0.4)
            display.xdotool('key', 'space')
        display.xdotool('key', 'shift+a')
        time.sleep(0.3)
        if stop == 'keys':
            display.xdotool('key', 'Escape')
            at = log.shown('credits', after=at, proc=proc)
            display.xdotool('key', 'space')
        else:
            proc.send_signal(signal.SIGINT)  # Wine gives it to the console's handlers
        status, _, err = finish(proc, timeout=30)
    expect(status == 0, '%s: status %d; stderr: %s' % (stop, status, err))
    presses = [line.split()[1] for line in open(record)
               if line.split() and line.split()[0].isdigit()]
    expect(presses[:2] == ['space', 'enter'] and 'chr65' in presses,
           '%s: the recording holds %s' % (stop, presses))
    expect(stop != 'keys' or presses[-2:] == ['esc', 'space'],
           '%s: the recording holds %s' % (stop, presses))
    linux_trace = os.path.join(work, stop + '-linux.jsonl')
    run = ds.headless(linux, record, work, '--trace', linux_trace)
    expect(run.returncode == 0, '%s: the recording did not replay on Linux: %s'
           % (stop, run.stderr))
    a, b = open(trace).read().splitlines(), open(linux_trace).read().splitlines()
    for i, (x, y) in enumerate(zip(a, b)):
        expect(x == y, '%s: traces differ at line %d:\n  Wine  %s\n  Linux %s'
               % (stop, i + 1, x, y))
    expect(len(a) == len(b) and a, '%s: traces differ in length: Wine %d, Linux %d lines'
           % (stop, len(a), len(b)))
    print('  ended by %s: %d presses recorded under Wine replay on Linux to the same %d trace'
          ' lines' % (stop, len(presses), len(a)))


def case_record(linux, wine, work):
    for stop in ('keys', 'ctrl-c'):
        recorded_session(linux, wine, work, stop)


def case_message(linux, wine, work):
    """Started with a console of its own, as a double-click starts it, the program
    shows its error in a message box before that console closes: a settings line
    it cannot use holds it at the box until the box is closed, then it ends with
    status 2. (Every other case reads its errors from a pipe, where none shows.)"""
    bad = os.path.join(work, 'bad.ini')
    with open(bad, 'w') as f:
        f.write('scale = 99\n')
    with ds.VirtualDisplay() as display:
        env = dict(wine.env, DISPLAY=display.name)
        # `start /wait` runs it on a new console, its own alone.
        proc = subprocess.Popen([wine.command, 'start', '/wait', '/unix', wine.exe, '--config',
                                 'Z:' + bad.replace('/', '\\')], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        box = None
        for _ in range(300):
            found = subprocess.run(['xdotool', 'search', '--name', '^Tumblex Orbix$'], env=env,
                                   capture_output=True, text=True).stdout.split()
            if found:
                box = found[0]
                break
            expect(proc.poll() is None, 'the program ended (status %s) with no message box'
                   % proc.returncode)
            time.sleep(0.1)
        expect(box, 'no message box within 30 s')
        time.sleep(1)
        expect(proc.poll() is None, 'the program did not wait for its message box')
        subprocess.run(['xdotool', 'key', '--window', box, 'Return'], env=env,
                       capture_output=True, timeout=30)
        status = proc.wait(timeout=60)
    expect(status == 2, 'after the message box: status %d, not 2' % status)
    print('  a bad settings line, started on a console of its own: a message box, then status 2')


UNINSTALL_KEY = r'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TumblexOrbix'


def registry_lines(wine):
    """The prefix's registry lines that name the game, saved."""
    wine.wait()
    found = []
    for name in ('user.reg', 'system.reg', 'userdef.reg'):
        path = os.path.join(wine.env['WINEPREFIX'], name)
        if os.path.exists(path):
            with open(path, encoding='utf-8', errors='replace') as f:
                found += ['%s: %s' % (name, l.strip()) for l in f if 'tumblex' in l.lower()]
    return found


def reg_value(wine, key, name=None):
    args = ['query', key] + (['/v', name] if name else ['/ve'])
    out = wine.run_program('reg', *args).stdout
    for line in out.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[1].startswith('REG_'):
            return parts[2]
    return None


def case_installer(linux, wine, work, installer):
    """The installer, silent (/S): the program and its files for this user, the
    Start-menu shortcut, the Apps & features entry, the .keys association; the
    installed program replays every golden script to the Linux build's trace;
    the silent uninstaller takes all of it away, files and registry alike."""
    expect(not registry_lines(wine), 'the registry names the game before installing')
    programs = wine.unix_path('%LOCALAPPDATA%\\Programs')
    menu = wine.unix_path('%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs')
    expect(programs and menu, 'no %LOCALAPPDATA% or Start menu in the prefix')
    home = os.path.join(programs, 'Tumblex Orbix')
    shortcut = os.path.join(menu, 'Tumblex Orbix.lnk')
    result = wine.run_program(installer, '/S')
    wine.wait()
    expect(result.returncode == 0, 'installer /S: status %d: %s' % (result.returncode, result.stderr))
    installed = sorted(os.path.relpath(os.path.join(d, f), home)
                       for d, _, files in os.walk(home) for f in files)
    with zipfile.ZipFile(wine.zip) as z:
        zipped = sorted(n.split('/', 1)[1] for n in z.namelist() if not n.endswith('/'))
    expect(installed == sorted(zipped + ['uninstall.exe']),
           'installed %s, the zip has %s' % (installed, zipped))
    expect(filecmp.cmp(os.path.join(home, 'tumblex.exe'), wine.exe, shallow=False),
           'the installed tumblex.exe is not the zip\'s')
    expect(os.path.exists(shortcut), 'no Start-menu shortcut %s' % shortcut)
    print('  installed for this user: %d files, a Start-menu shortcut' % len(installed))

    version = wine.run('--version').stdout.split()[-1]
    expect(reg_value(wine, UNINSTALL_KEY, 'DisplayVersion') == version,
           'Apps & features: DisplayVersion %s, not %s'
           % (reg_value(wine, UNINSTALL_KEY, 'DisplayVersion'), version))
    uninstaller = reg_value(wine, UNINSTALL_KEY, 'UninstallString') or ''
    expect(uninstaller.strip('"').lower().endswith('uninstall.exe'),
           'Apps & features: UninstallString %r' % uninstaller)
    progid = reg_value(wine, r'HKCU\Software\Classes\.keys')
    command = reg_value(wine, r'HKCU\Software\Classes\%s\shell\open\command' % progid) or ''
    expect(progid and 'tumblex.exe" --replay "%1"' in command,
           '.keys opens with %r (%s)' % (command, progid))
    print('  Apps & features: %s %s; .keys opens with %s'
          % (reg_value(wine, UNINSTALL_KEY, 'DisplayName'), version, command))

    exe = os.path.join(home, 'tumblex.exe')
    runs = golden_runs()
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        linux_traces = list(pool.map(
            lambda r: subprocess.run([linux, '--headless', '--keys', r[1], '--trace', '-'],
                                     capture_output=True, timeout=300).stdout, runs))
        wine_traces = list(pool.map(
            lambda r: subprocess.run([wine.command, exe, '--headless', '--keys', r[1], '--trace',
                                      '-'], env=wine.env, capture_output=True, timeout=300).stdout,
            runs))
    for (name, _, _), a, b in zip(runs, linux_traces, wine_traces):
        expect(a and a == b, '%s: the installed program\'s trace differs from Linux\'s' % name)
    print('  the installed program replays the %d golden scripts to the Linux traces' % len(runs))

    result = wine.run_program(os.path.join(home, 'uninstall.exe'), '/S')
    expect(result.returncode == 0, 'uninstall /S: status %d' % result.returncode)
    left = registry_lines(wine)  # waits for the uninstaller's copy that does the work
    expect(not os.path.exists(home), 'left after uninstalling: %s'
           % [os.path.join(d, f) for d, _, fs in os.walk(home) for f in fs] or home)
    expect(not os.path.exists(shortcut), 'the Start-menu shortcut is left')
    expect(not left, 'registry entries left after uninstalling:\n' + '\n'.join(left))
    expect(wine.run_program('reg', 'query', r'HKCU\Software\Classes\.keys').returncode != 0,
           'the .keys key is left after uninstalling')
    print('  uninstalled: no file, shortcut or registry entry of it left')


CASES = {'headless': case_headless, 'window': case_window, 'record': case_record,
         'message': case_message, 'installer': case_installer}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--linux', required=True, help='the Linux build of tumblex')
    parser.add_argument('--zip', required=True, help='the Windows zip')
    parser.add_argument('--installer', help='the Windows installer (its case runs only then)')
    parser.add_argument('cases', nargs='*', metavar='CASE', help=' '.join(CASES))
    args = parser.parse_args()
    for name in args.cases:
        if name not in CASES:
            parser.error('no case %s (there are: %s)' % (name, ' '.join(CASES)))
    args.cases = args.cases or [c for c in CASES if c != 'installer' or args.installer]
    if 'installer' in args.cases and not args.installer:
        parser.error('the installer case needs --installer')
    linux = os.path.abspath(args.linux)
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        with zipfile.ZipFile(args.zip) as z:
            z.extractall(work)
            exe = os.path.join(work, next(n for n in z.namelist() if n.endswith('/tumblex.exe')))
        wine = Wine(exe, work)
        wine.zip = args.zip
        started = time.monotonic()
        first = wine.run('--version')
        expect(first.returncode == 0, 'tumblex.exe --version: status %d: %s'
               % (first.returncode, first.stderr))
        print('wine: a new prefix and --version in %.1f s: %s'
              % (time.monotonic() - started, first.stdout.strip()))
        try:
            for name in args.cases:
                started = time.monotonic()
                case_work = os.path.join(work, name)
                os.mkdir(case_work)
                try:
                    if name == 'installer':
                        case_installer(linux, wine, case_work, os.path.abspath(args.installer))
                    else:
                        CASES[name](linux, wine, case_work)
                    print('%s: passed (%.1f s)' % (name, time.monotonic() - started))
                except Failed as e:
                    failed += 1
                    print('%s: FAILED: %s' % (name, e))
        finally:
            wine.stop()
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
