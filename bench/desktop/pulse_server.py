# SPDX-License-Identifier: GPL-2.0-or-later
"""A sound server of the benchmark's own: PulseAudio with one null sink (it takes
the samples in real time and throws them away), on a socket in a private
directory, so that the window plays to a server as a player's desktop has one.
Needs Debian's pulseaudio (scripts/deps.sh bench)."""
import os
import shutil
import subprocess
import time


class PulseServer:
    """`with PulseServer(work) as pulse:` ... pulse.env() for the program;
    pulse.proc.pid to measure the server itself."""

    def __init__(self, work, rate=48000, channels=2):
        self.dir = os.path.join(work, 'pulse')
        self.socket = os.path.join(self.dir, 'native')
        self.sink = 'module-null-sink sink_name=bench rate=%d channels=%d' % (rate, channels)
        self.proc = None

    def env(self):
        return {'SDL_AUDIODRIVER': 'pulseaudio', 'PULSE_SERVER': 'unix:' + self.socket,
                'PULSE_RUNTIME_PATH': self.dir}

    def __enter__(self):
        if shutil.which('pulseaudio') is None:
            raise RuntimeError('--audio pulse needs pulseaudio (scripts/deps.sh bench)')
        os.makedirs(self.dir, exist_ok=True)
        env = dict(os.environ, HOME=self.dir, XDG_RUNTIME_DIR=self.dir,
                   PULSE_RUNTIME_PATH=self.dir, PULSE_STATE_PATH=os.path.join(self.dir, 'state'))
        env.pop('DISPLAY', None)
        self.proc = subprocess.Popen(
            ['pulseaudio', '-n', '--daemonize=no', '--exit-idle-time=-1', '--log-target=stderr',
             '-L', self.sink,
             '-L', 'module-native-protocol-unix socket=%s auth-anonymous=1' % self.socket],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists(self.socket):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.__exit__()
                raise RuntimeError('pulseaudio did not start')
            time.sleep(0.05)
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
