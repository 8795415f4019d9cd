# SPDX-License-Identifier: GPL-2.0-or-later
"""Running the desktop window under a virtual X display, for the desktop tests
and benchmarks: the display itself, the program with its hidden timing log and
window captures, keys typed into the window, and the window's pictures.
Standard library only; needs Xvfb and xdotool."""
import ctypes
import os
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'support'))
from png_files import read_indexed_png  # noqa: E402

TITLE = 'Tumblex Orbix'


class Failed(Exception):
    """A check of a session that did not hold."""


def expect(ok, message):
    if not ok:
        raise Failed(message)


def finish(proc, timeout=20):
    """(status, output, errors) of the program once it ends, within `timeout` s."""
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        raise Failed('the program did not end within %d s; stderr: %s' % (timeout, err))
    return proc.returncode, out, err


class VirtualDisplay:
    """An Xvfb server on a display number of its own choosing (-displayfd), so
    that tests running side by side never collide."""

    def __init__(self, width=1920, height=1080):
        self.size = '%dx%dx24' % (width, height)
        self.proc = None
        self.name = None

    def __enter__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write), '-screen', '0', self.size, '-nolisten', 'tcp'],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        with os.fdopen(read, 'rb') as pipe:
            while not number.endswith(b'\n'):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError('Xvfb did not start')
                number += chunk
        self.name = ':' + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(timeout=10)

    def env(self, **extra):
        env = dict(os.environ)
        env.update(DISPLAY=self.name, SDL_VIDEODRIVER='x11')
        env.update({k: str(v) for k, v in extra.items()})
        return env

    def xdotool(self, *args):
        subprocess.run(['xdotool', *args], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL, timeout=30)


class TimingLog:
    """The lines of the program's timing log (TUMBLEX_DESKTOP_LOG) as they come:
    (what, seconds, rest)."""

    def __init__(self, path):
        self.path = path
        self.lines = []
        self._pos = 0

    def poll(self):
        try:
            with open(self.path) as f:
                f.seek(self._pos)
                text = f.read()
        except FileNotFoundError:
            return self.lines
        end = text.rfind('\n') + 1
        self._pos += end
        for line in text[:end].splitlines():
            parts = line.split(' ', 2)
            self.lines.append((parts[0], float(parts[1]), parts[2] if len(parts) > 2 else ''))
        return self.lines

    def wait_for(self, what, rest=None, after=0, timeout=20, proc=None):
        """The index of the first line from `after` on with `what` (and `rest`)."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.poll()
            for i in range(after, len(lines)):
                if lines[i][0] == what and (rest is None or lines[i][2] == rest):
                    return i
            if proc is not None and proc.poll() is not None:
                raise AssertionError('the program ended (status %d) before "%s %s"'
                                     % (proc.returncode, what, rest or ''))
            if time.monotonic() > deadline:
                raise AssertionError('no "%s %s" in the timing log within %d s'
                                     % (what, rest or '', timeout))
            time.sleep(0.01)

    def shown(self, wait, after=0, timeout=20, proc=None):
        """Waits until the wait `wait` has begun and its picture is on screen."""
        i = self.wait_for('wait', wait, after, timeout, proc)
        return self.wait_for('present', None, i, timeout, proc)


def start(display, tumblex, args, workdir, audio=None, stdin=None, **env):
    """Starts the program in a window; returns the process and its timing log."""
    log_path = os.path.join(workdir, 'timing-%d.log' % time.monotonic_ns())
    # No settings file but the test's own.
    extra = dict(TUMBLEX_DESKTOP_LOG=log_path, XDG_CONFIG_HOME=os.path.join(workdir, 'no-settings'))
    if audio:
        extra.update(SDL_AUDIODRIVER='disk', SDL_DISKAUDIOFILE=audio)
    extra.update(env)
    proc = subprocess.Popen([tumblex, *args], cwd=workdir, env=display.env(**extra), stdin=stdin,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return proc, TimingLog(log_path)


def focus(display):
    """Gives the program's window the keyboard (there is no window manager)."""
    display.xdotool('search', '--sync', '--name', TITLE, 'windowfocus')


def window_id(display):
    out = subprocess.run(['xdotool', 'search', '--sync', '--name', TITLE], env=display.env(),
                         check=True, capture_output=True, text=True, timeout=30).stdout
    return int(out.split()[0])


def window_geometry(display):
    """(x, y, width, height) of the program's X window."""
    out = subprocess.run(['xdotool', 'search', '--sync', '--name', TITLE, 'getwindowgeometry',
                          '--shell'], env=display.env(), check=True, capture_output=True,
                         text=True, timeout=30).stdout
    values = dict(line.split('=', 1) for line in out.splitlines() if '=' in line)
    return tuple(int(values[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT'))


def close_window(display, window):
    """Asks the window to close as a window manager does (WM_DELETE_WINDOW)."""
    x = ctypes.CDLL('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong),
                    ('send_event', ctypes.c_int), ('display', ctypes.c_void_p),
                    ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                    ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [('xclient', ClientMessage), ('pad', ctypes.c_long * 24)]

    dpy = x.XOpenDisplay(display.name.encode())
    if not dpy:
        raise RuntimeError('cannot open display ' + display.name)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(dpy, b'WM_PROTOCOLS', 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(dpy, b'WM_DELETE_WINDOW', 0)
    x.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
    x.XFlush(dpy)
    x.XCloseDisplay(dpy)


def destroy_window(display, window):
    """Destroys the window from another client, as a misbehaving program might."""
    x = ctypes.CDLL('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x.XOpenDisplay(display.name.encode())
    if not dpy:
        raise RuntimeError('cannot open display ' + display.name)
    x.XDestroyWindow(dpy, window)
    x.XSync(dpy, 0)
    x.XCloseDisplay(dpy)


def read_bmp(path):
    """(width, height, rows of (r, g, b)) of a 32-bit BMP, top row first."""
    data = open(path, 'rb').read()
    assert data[:2] == b'BM', path
    offset = struct.unpack('<I', data[10:14])[0]
    width, height = struct.unpack('<ii', data[18:26])
    assert struct.unpack('<H', data[28:30])[0] == 32, path
    rows = []
    for y in range(abs(height)):
        start = offset + y * width * 4
        row = data[start:start + width * 4]
        rows.append([(row[i + 2], row[i + 1], row[i]) for i in range(0, len(row), 4)])
    if height > 0:
        rows.reverse()
    return width, abs(height), rows


def read_png(path):
    """(rows of palette indices, palette as (r, g, b)) of the headless host's pictures."""
    width, height, palette, rows = read_indexed_png(path)
    assert (width, height) == (320, 200), path
    colours = [tuple(palette[i:i + 3]) for i in range(0, len(palette), 3)]
    return rows, colours


def picture_rect(width, height, square_pixels=False, integer_scale=False):
    """Where a window of that drawable size shows the 320 x 200 picture: the
    largest 4:3 (or 16:10) rectangle, centred; or whole steps per pixel."""
    shown = 200 if square_pixels else 240
    if integer_scale:
        # 4:3 by blocks of 5 x 6 where they fit, else square pixels.
        k = min(width // 1600, height // 1200)
        nx, ny = (5 * k, 6 * k) if k and not square_pixels else (0, 0)
        if not nx:
            nx = ny = max(1, min(width // 320, height // 200))
        return ((width - 320 * nx) // 2, (height - 200 * ny) // 2, 320 * nx, 200 * ny)
    scale = min(width / 320, height / shown)
    w, h = min(width, round(320 * scale)), min(height, round(shown * scale))
    return ((width - w) // 2, (height - h) // 2, w, h)


def compare_window(bmp_path, png_path, rect, blended_rows=False, exclude=None):
    """Problems with a window picture that should show the headless picture in
    `rect`: each source pixel's colour at the middle of where it lands, and
    black around. Empty when it matches. With `blended_rows` (less than two
    window rows per pixel row, where the one smooth step blends every row) the
    middle may mix the pixel with the ones above and below. `exclude`: a
    rectangle (x, y, w, h) of the window left out (the host's own panel)."""
    width, height, window = read_bmp(bmp_path)
    pixels, palette = read_png(png_path)
    x0, y0, w, h = rect
    problems, wrong = [], 0
    for y in range(200):
        wy = y0 + int((y + 0.5) * h / 200)
        for x in range(320):
            wx = x0 + int((x + 0.5) * w / 320)
            if exclude and (exclude[0] <= wx < exclude[0] + exclude[2] and
                            exclude[1] <= wy < exclude[1] + exclude[3]):
                continue
            want = palette[pixels[y][x]]
            got = window[wy][wx]
            if blended_rows:
                near = [palette[pixels[v][x]] for v in (y - 1, y, y + 1) if 0 <= v < 200]
                fits = all(min(c[i] for c in near) <= got[i] <= max(c[i] for c in near)
                           for i in range(3))
            else:
                fits = got == want
            if not fits:
                wrong += 1
                if wrong <= 3:
                    problems.append('pixel %d,%d at %d,%d: %s, want %s' % (x, y, wx, wy, got, want))
    if wrong:
        problems.append('%d of 64000 pixels wrong' % wrong)
    border = [(x, y) for y in range(0, height, 7) for x in range(0, width, 7)
              if not (x0 <= x < x0 + w and y0 <= y < y0 + h)]
    lit = [p for p in border if window[p[1]][p[0]] != (0, 0, 0)]
    if lit:
        problems.append('%d pixels lit around the picture, e.g. at %s' % (len(lit), lit[0]))
    return problems


def headless(tumblex, keys, workdir, *args):
    """A headless replay; returns the completed process."""
    return subprocess.run([tumblex, '--headless', '--keys', keys, *args], cwd=workdir,
                          capture_output=True, text=True, timeout=120)


def write_png(path, width, height, rows):
    """Writes rows of (r, g, b) as an 8-bit RGB PNG."""
    import zlib

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b''.join(b'\0' + bytes(c for pixel in row for c in pixel) for row in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))
