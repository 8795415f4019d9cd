#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The player's files, with real files: an output is written whole or not at all, and a
run that is refused, fails or is stopped leaves every file as it was.

    file_safety_test.py build/tumblex
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import program  # noqa: E402
from program import run  # noqa: E402

PLAY = '0 space\n1 enter\n30 space\n90 esc\n91 space\n'
HOUR = '65000 space\n'  # an hour on the title: seconds of sound to render
HALF_DAY = '800000 space\n'  # just under what a WAV file can hold
DAY = '1000000 space\n'  # more than a WAV file can hold


class FileSafety(program.InOwnFolder):
    def snapshot(self):
        files = {}
        for folder, _, names in os.walk(self.dir):
            for name in names:
                path = os.path.join(folder, name)
                if os.path.isfile(path):
                    with open(path, 'rb') as f:
                        files[os.path.relpath(path, self.dir)] = f.read()
        return files

    def test_refused_runs_keep_every_file(self):
        keys = self.write('k.keys', PLAY)
        self.write('old.jsonl', '{"ev":"an earlier trace"}\n')
        self.write('old.keys', '# an earlier recording\nstart 5\n3 space\n')
        # The settings file is an input of every run: the default one and --config's.
        os.makedirs(self.path('config/tumblex'))
        settings = self.write('config/tumblex/tumblex.ini', 'scale = 2\n')
        mine = self.write('my.ini', 'mute\n')
        env = dict(os.environ, XDG_CONFIG_HOME=self.path('config'), DISPLAY='',
                   WAYLAND_DISPLAY='')
        before = self.snapshot()
        for args, status in (
                (['--headless', '--keys', keys, '--trace', keys], 2),
                (['--headless', '--keys', keys, '--trace', self.path('old.jsonl'),
                  '--wav', '/no/such/dir/x.wav'], 2),
                (['--headless', '--keys', keys, '--trace', self.path('old.jsonl'),
                  '--shots', '/no/such/dir'], 2),
                # A write that fails (the sound's header) fails the run, with nothing kept.
                (['--headless', '--keys', keys, '--trace', self.path('old.jsonl'),
                  '--wav', '/dev/full'], 1),
                (['--headless', '--keys', self.write('long.keys', DAY),
                  '--trace', self.path('old.jsonl'), '--wav', self.path('old.wav')], 2),
                (['--headless', '--keys', keys, '--trace', settings], 2),
                (['--headless', '--keys', keys, '--wav', self.path('config/./tumblex/tumblex.ini')],
                 2),
                (['--trace', settings], 2),
                (['--config', mine, '--record', mine], 2),
                (['--record', self.path('old.keys'), '--shots', '/no/such/dir'], 2),
                (['--record', self.path('old.keys'), '--trace', self.path('old.keys')], 2),
        ):
            with self.subTest(args=args):
                r = run(*args, env=env)
                if args[0] != '--headless' and 'this build has no desktop window' in r.stderr:
                    continue  # a build without the window
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                after = self.snapshot()
                after.pop('long.keys', None)
                self.assertEqual(after, before)

    def test_a_finished_run_replaces_the_file_whole(self):
        keys = self.write('k.keys', PLAY)
        fresh = self.path('fresh.jsonl')
        self.assertEqual(run('--headless', '--keys', keys, '--trace', fresh).returncode, 0)
        old = self.write('old.jsonl', 'old\n')
        os.chmod(old, 0o640)
        os.symlink('old.jsonl', self.path('link.jsonl'))
        r = run('--headless', '--keys', keys, '--trace', self.path('link.jsonl'))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.islink(self.path('link.jsonl')))
        with open(old) as f, open(fresh) as g:
            self.assertEqual(f.read(), g.read())
        self.assertEqual(os.stat(old).st_mode & 0o777, 0o640)
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ['fresh.jsonl', 'k.keys', 'link.jsonl', 'old.jsonl'])

    def test_a_stopped_run_leaves_the_old_files_and_no_part(self):
        keys = self.write('hour.keys', HOUR)
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                self.write('old.jsonl', 'old trace\n')
                self.write('old.wav', b'RIFF an old sound')
                before = self.snapshot()
                shots = self.path('shots-' + sig.name)
                os.mkdir(shots)
                proc = subprocess.Popen([program.EXE, '--headless', '--keys', keys, '--trace',
                                         self.path('old.jsonl'), '--wav', self.path('old.wav'),
                                         '--shots', shots], stderr=subprocess.PIPE)
                part = self.path('old.wav.part')
                # Stopped while the sound is being written.
                while proc.poll() is None and (not os.path.exists(part)
                                               or os.path.getsize(part) < 1 << 20):
                    time.sleep(0.005)
                proc.send_signal(sig)
                proc.communicate(timeout=60)
                self.assertEqual(proc.returncode, -sig)
                self.assertEqual(self.snapshot(), before)
                # The pictures already made went with the temporary folder.
                self.assertEqual(os.listdir(shots), [])

    def test_a_signal_ignored_from_the_start_stays_ignored(self):
        # As under nohup, or in the background of a shell script: the run goes on
        # and puts its files in place.
        keys = self.write('hour.keys', HOUR)
        for sig in (signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                self.write('old.wav', b'RIFF an old sound')
                proc = subprocess.Popen([program.EXE, '--headless', '--keys', keys,
                                         '--wav', self.path('old.wav')],
                                        stderr=subprocess.PIPE,
                                        preexec_fn=lambda: signal.signal(sig, signal.SIG_IGN))
                part = self.path('old.wav.part')
                while proc.poll() is None and (not os.path.exists(part)
                                               or os.path.getsize(part) < 1 << 20):
                    time.sleep(0.005)
                proc.send_signal(sig)
                _, errors = proc.communicate(timeout=60)
                self.assertEqual((proc.returncode, errors), (0, b''))
                self.assertEqual(sorted(os.listdir(self.dir)), ['hour.keys', 'old.wav'])
                self.assertGreater(os.path.getsize(self.path('old.wav')), 1 << 20)

    def test_a_write_that_fails_stops_the_run_at_once_with_its_reason(self):
        self.write('old.wav', b'RIFF an old sound')
        self.write('old.jsonl', 'old trace\n')
        before = self.snapshot()

        def small_files_little_time():
            # A file stops at 16 KB (EFBIG, not the signal); 12 hours of sound cannot be
            # rendered in 20 s of processor time, so only a run that stops gets through.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 14, 1 << 14))
            resource.setrlimit(resource.RLIMIT_CPU, (20, 20))

        keys = self.write('half-day.keys', HALF_DAY)
        r = run('--headless', '--keys', keys, '--wav', self.path('old.wav'),
                preexec_fn=small_files_little_time)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stderr, 'tumblex: cannot write the sound %s: File too large\n'
                         % self.path('old.wav'))
        r = run('--headless', '--keys', self.write('play.keys', '0 space\n1 enter\n'),
                '--trace', self.path('old.jsonl'), preexec_fn=small_files_little_time)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stderr, 'tumblex: cannot write the trace %s: File too large\n'
                         % self.path('old.jsonl'))
        after = self.snapshot()
        for name in ('half-day.keys', 'play.keys'):
            after.pop(name)
        self.assertEqual(after, before)

    def test_a_shots_run_that_fails_leaves_no_pictures_and_may_run_again(self):
        keys = self.write('k.keys', PLAY)
        frames = ['--shot-frames', '1,2,3,10,20']
        want = self.path('want')
        os.mkdir(want)
        r = run('--headless', '--keys', keys, '--shots', want, *frames)
        self.assertEqual(r.returncode, 0, r.stderr)
        names = sorted(os.listdir(want))
        sizes = [os.path.getsize(os.path.join(want, name)) for name in names]
        # A file limit that the first pictures fit in and a later one does not.
        grows = next(k for k in range(1, len(sizes)) if sizes[k] > max(sizes[:k]))

        def files_up_to(limit):
            def limited():
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            return limited

        shots = self.path('shots')
        os.mkdir(shots)
        self.write('shots/notes.txt', 'the player\'s own\n')
        trace = self.path('t.jsonl')
        for case, args, limit, message in (
                ('a picture fails', [], max(sizes[:grows]),
                 'cannot write the picture %s/%s: File too large' % (shots, names[grows])),
                # Every picture made, but the run's trace cannot be: none goes in place.
                ('another output fails', ['--trace', trace], max(sizes),
                 'cannot write the trace %s: File too large' % trace),
        ):
            with self.subTest(case=case):
                r = run('--headless', '--keys', keys, '--shots', shots, *frames, *args,
                        preexec_fn=files_up_to(limit))
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stderr, 'tumblex: %s\n' % message)
                self.assertEqual(os.listdir(shots), ['notes.txt'])
                self.assertFalse(os.path.exists(trace))
        r = run('--headless', '--keys', keys, '--shots', shots, *frames)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(shots)), sorted(names + ['notes.txt']))
        for name in names:
            with open(os.path.join(shots, name), 'rb') as f, open(os.path.join(want, name), 'rb') as g:
                self.assertEqual(f.read(), g.read(), name)
        # What a run killed outright would leave is in the way of the next, and kept.
        os.mkdir(self.path('left'))
        os.mkdir(self.path('left/pictures.part'))
        r = run('--headless', '--keys', keys, '--shots', self.path('left'))
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertEqual(r.stderr, 'tumblex: %s/pictures.part is in the way (left by a run that '
                         'was stopped?); move it away\n' % self.path('left'))
        self.assertEqual(os.listdir(self.path('left')), ['pictures.part'])

    def test_read_only_folders_and_files_are_kept(self):
        # In a read-only folder a file could be overwritten in place, but then a
        # failed run would cut it: an output goes beside it first, and that needs
        # the folder. A read-only file in a folder that can take one is the
        # player's word that it stays, whoever runs the program: root too.
        keys = self.write('k.keys', PLAY)
        nobody = []
        if os.geteuid() == 0 and shutil.which('setpriv'):
            nobody = [shutil.which('setpriv'), '--reuid=nobody', '--regid=nogroup',
                      '--clear-groups']
            os.chmod(self.dir, 0o755)
            os.chmod(keys, 0o644)
        cases = [('read-only file', [])]  # as the one running the tests (root in CI)
        if os.geteuid() != 0:
            cases.append(('read-only folder', []))
        elif nobody:  # a folder does not stop root: nobody's own, or root's
            cases += [('read-only folder', nobody), ('read-only file', nobody)]
        for case, user in cases:
            with self.subTest(case=case, user=user[1:2]):
                folder = self.path('%s-%d' % (case.replace(' ', '-'), len(user)))
                os.mkdir(folder)
                old = os.path.join(folder, 'old.jsonl')
                with open(old, 'w') as f:
                    f.write('old trace\n')
                if user:  # nobody's file in root's folder, or nobody's own folder
                    os.chown(old, 65534, 65534)
                    if case == 'read-only file':
                        os.chown(folder, 65534, 65534)
                if case == 'read-only file':
                    os.chmod(old, 0o444)
                else:
                    os.chmod(folder, 0o755 if user else 0o555)
                try:
                    r = subprocess.run([*user, program.EXE, '--headless', '--keys', keys,
                                        '--trace', old], capture_output=True, text=True, timeout=60)
                finally:
                    os.chmod(folder, 0o755)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stderr,
                                 'tumblex: cannot write the trace %s: Permission denied\n' % old)
                with open(old) as f:
                    self.assertEqual(f.read(), 'old trace\n')
                self.assertEqual(os.listdir(folder), ['old.jsonl'])

    def test_pipes_and_devices_are_written_directly(self):
        keys = self.write('k.keys', PLAY)
        file = self.path('t.jsonl')
        self.assertEqual(run('--headless', '--keys', keys, '--trace', file).returncode, 0)
        r = run('--headless', '--keys', keys, '--trace', '/dev/stdout')
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(file) as f:
            self.assertEqual(r.stdout, f.read())
        fifo = self.path('fifo')
        os.mkfifo(fifo)
        proc = subprocess.Popen([program.EXE, '--headless', '--keys', keys, '--trace', fifo])
        with open(fifo) as f, open(file) as g:
            self.assertEqual(f.read(), g.read())
        self.assertEqual(proc.wait(timeout=60), 0)
        r = run('--headless', '--keys', keys, '--trace', '/dev/null', '--wav', '/dev/null')
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), ['fifo', 'k.keys', 't.jsonl'])


if __name__ == '__main__':
    program.EXE = sys.argv.pop(1)
    unittest.main()
