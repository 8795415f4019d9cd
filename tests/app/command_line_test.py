#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The command line as a user meets it: options, bad input, pictures, standard input."""
import json
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import program  # noqa: E402
from program import run  # noqa: E402


class CommandLine(program.InOwnFolder):
    def test_help_and_version(self):
        r = run('--help')
        self.assertEqual(r.returncode, 0)
        for option in ('--headless', '--keys', '--trace', '--shots', '--shot-frames', '--record',
                       '--pause-on-focus-loss'):
            self.assertIn(option, r.stdout)
        # The keys in a section of their own, the window's and the viewer's.
        keys = r.stdout[r.stdout.index('Keys in the window:'):]
        for line in ('Pause, F9', 'F1', 'F11, Alt+Enter', 'F12', 'Ctrl+C', 'Esc, Q'):
            self.assertRegex(keys, r'\n  %s  ' % re.escape(line))
        r = run('--version')
        self.assertEqual(r.returncode, 0)
        self.assertRegex(r.stdout.strip(), r'^tumblex \d+\.\d+\.\d+$')

    @unittest.skipUnless(sys.platform.startswith('linux'), 'the dynamic loader reports on Linux')
    @unittest.skipIf(os.environ.get('TUMBLEX_HOSTS_LINKED'), 'window and video linked in')
    def test_runs_without_a_window_load_none_of_its_libraries(self):
        keys = self.write('quit.keys', '0 esc\n')
        env = dict(os.environ, LD_DEBUG='libs')
        for args in (['--version'], ['--help'], ['--headless', '--keys', keys]):
            r = run(*args, env=env)
            self.assertEqual(r.returncode, 0, args)
            loaded = [line for line in r.stderr.splitlines() if 'calling init:' in line]
            self.assertTrue(loaded, args)  # the loader did report
            for name in ('SDL', 'asound', 'pulse', 'X11', 'wayland', 'avcodec', 'avformat'):
                self.assertFalse([line for line in loaded if name in line], (args, name))

    def test_bad_input_is_one_line_with_its_status(self):
        d = self.dir
        good = self.write('good.keys', '0 esc\n')
        folder = os.path.join(d, 'folder')
        os.mkdir(folder)
        used = os.path.join(d, 'used')
        os.mkdir(used)
        open(os.path.join(used, '0001-title.png'), 'wb').close()
        os.link(good, os.path.join(d, 'hard.keys'))
        self.write('in-the-way.jsonl.part', 'what a stopped run left\n')
        long_key = 'q' * 300
        huge = self.path('huge.keys')  # sparse: larger than a key script may be
        with open(huge, 'wb') as f:
            f.truncate((512 << 20) + 1)
        # (arguments, standard input, status, the message's start); {d} is the folder.
        cases = [
            (['--keys', self.write('bad.keys', '1 space\n0 esc\n')], None, 2,
             '{d}/bad.keys:2: tick 0 is smaller than the previous tick 1'),
            (['--keys', self.write('long.keys', '1 ' + long_key + '\n')], None, 2,
             '{d}/long.keys:1: unknown key "%s"...\n' % long_key[:40]),
            (['--keys', self.write('big.keys', '99999999999999 space\n')], None, 2,
             '{d}/big.keys:1: tick "99999999999999" is too large'),
            (['--keys', self.write('after.keys', 'end 5\n10 esc\n')], None, 2,
             '{d}/after.keys:2: nothing may follow the end statement'),
            (['--keys', '{d}/missing.keys'], None, 2,
             '{d}/missing.keys: cannot read the key script: No such file or directory'),
            (['--keys', folder], None, 2, '{d}/folder: cannot read the key script: it is a folder'),
            (['--keys', '-'], 'folder', 2,
             'standard input: cannot read the key script: it is a folder'),
            (['--keys', '-'], 'closed', 2, 'standard input: cannot read the key script: it is closed'),
            (['--keys', '/dev/null'], None, 2,
             '/dev/null: cannot read the key script: it is not a file or a pipe'),
            (['--keys', '-'], 'zeros', 2,
             'standard input: cannot read the key script: line 1 is longer than 1 MiB\n'),
            (['--keys', huge], None, 2,
             '{d}/huge.keys: cannot read the key script: it is larger than 512 MiB\n'),
            (['--keys', self.write('bom.keys', '\ufeff5 nokey\n')], None, 2,
             '{d}/bom.keys:1: unknown key "nokey"\n'),
            (['--keys', self.write('esc.keys', '5 \x1b]0;x\x07\n')], None, 2,
             '{d}/esc.keys:1: unknown key "\\x1b]0;x\\x07"\n'),
            (['--keys', good, '--shots', '{d}/nowhere'], None, 2,
             'the shots directory {d}/nowhere does not exist'),
            (['--keys', good, '--shots', used], None, 2,
             'the shots directory {d}/used already holds pictures of a run (0001-title.png)'),
            (['--keys', good, '--trace', '{d}/no/such.jsonl'], None, 2,
             'cannot write the trace {d}/no/such.jsonl: there is no folder {d}/no'),
            (['--keys', good, '--trace', folder], None, 2,
             'cannot write the trace {d}/folder: it is a folder'),
            (['--keys', good, '--trace', '{d}/in-the-way.jsonl'], None, 2,
             'cannot write the trace {d}/in-the-way.jsonl: {d}/in-the-way.jsonl.part is in the way'),
            (['--keys', good, '--trace', good], None, 2,
             'the trace {d}/good.keys is the same file as the key script {d}/good.keys'),
            (['--keys', good, '--trace', '{d}/hard.keys'], None, 2,
             'the trace {d}/hard.keys is the same file as the key script {d}/good.keys'),
            (['--keys', '-', '--wav', good], 'good', 2,
             'the sound {d}/good.keys is the same file as the key script (standard input)'),
            (['--keys', good, '--trace', '{d}/t.jsonl', '--wav', '{d}/./t.jsonl'], None, 2,
             'the sound {d}/./t.jsonl is the same file as the trace {d}/t.jsonl'),
            (['--keys', good, '--trace', '-', '--wav', '-'], None, 2,
             'the sound (standard output) is the same file as the trace (standard output)'),
            (['--keys', self.write('idle.keys', '1000000 space\n'), '--wav', '{d}/long.wav'], None, 2,
             "cannot write the sound {d}/long.wav: the run's sound lasts 15:15:25, more than"),
            # A write that fails is status 1, at the sound's header as at a trace's line.
            (['--keys', good, '--wav', '/dev/full'], None, 1,
             'cannot write the sound /dev/full: No space left on device'),
            (['--keys', self.write('play.keys', '0 space\n1 enter\n'), '--trace', '/dev/full'], None,
             1, 'cannot write the trace /dev/full: No space left on device'),
            (['--keys', good, '--shots', folder, '--shot-frames', '1,x'], None, 2,
             '--shot-frames: expected'),
            (['--keys', good, '--shot-frames', '1'], None, 2, '--shot-frames requires --shots'),
            ([], None, 2, '--headless needs --keys FILE\n'),
        ] + [  # an empty name is refused, not taken as none
            ([option, ''] if option == '--keys' else ['--keys', good, option, ''], None, 2,
             '%s: the name is empty\n' % option)
            for option in ('--keys', '--trace', '--wav', '--stamp', '--video', '--shots')
        ]
        for args, stdin, status, says in cases:
            args = ['--headless'] + [a.format(d=d) for a in args]
            with self.subTest(args=args):
                if stdin == 'zeros':
                    with subprocess.Popen(['cat', '/dev/zero'], stdout=subprocess.PIPE) as cat:
                        r = subprocess.run([program.EXE, *args], stdin=cat.stdout,
                                           capture_output=True, text=True, timeout=60)
                        cat.kill()
                elif stdin == 'closed':
                    r = subprocess.run([program.EXE, *args], stdin=subprocess.DEVNULL,
                                       capture_output=True, text=True, timeout=60,
                                       preexec_fn=lambda: os.close(0))
                elif stdin is not None:
                    source = folder if stdin == 'folder' else good
                    fd = os.open(source, os.O_RDONLY)
                    r = subprocess.run([program.EXE, *args], stdin=fd, capture_output=True,
                                       text=True, timeout=60)
                    os.close(fd)
                else:
                    r = run(*args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertTrue(r.stderr.startswith('tumblex: ' + says.format(d=d).rstrip('\n')),
                                r.stderr)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                if says.endswith('\n'):  # the quote ends there
                    self.assertTrue(r.stderr.endswith(says.format(d=d)), r.stderr)
        for option in ('--record', '--replay', '--config'):  # the window's
            r = run(option, '')
            self.assertEqual((r.returncode, r.stderr),
                             (2, 'tumblex: %s: the name is empty\n' % option))
        self.assertEqual(sorted(os.listdir(d)), sorted([
            'after.keys', 'bad.keys', 'big.keys', 'bom.keys', 'esc.keys', 'folder', 'good.keys',
            'hard.keys', 'huge.keys', 'idle.keys', 'in-the-way.jsonl.part',
            'long.keys', 'play.keys', 'used']),
            'a refused run left a file behind')

    def test_settings_file(self):
        home = os.path.join(self.dir, 'config')
        os.makedirs(os.path.join(home, 'tumblex'))
        default = os.path.join(home, 'tumblex', 'tumblex.ini')
        # No display: a window run that gets past its options ends there (status 1);
        # a build without the window reads its settings too, and ends there.
        if os.environ.get('TUMBLEX_NO_WINDOW'):
            past_options = 'tumblex: this build has no desktop window; use --headless --keys FILE'
        else:
            past_options = 'tumblex: no display to open a window on: '
        env = dict(os.environ, XDG_CONFIG_HOME=home, DISPLAY='', WAYLAND_DISPLAY='')
        env.pop('SDL_VIDEODRIVER', None)

        def window(*args):
            return run(*args, env=env)

        good = '; the window\nscale = 2\nmute\n\n# and the rest\nvolume=10\nfullscreen = false\n'
        cases = [  # (the file, the message's end; empty when it is taken)
            (good, ''),
            ('integer-scale = yes\nsquare-pixels=1\n', ''),
            ('pause-on-focus-loss = false\n', ''),
            ('pause-on-focus-loss = maybe\n', ':1: Could not convert: --pause-on-focus-loss = maybe'),
            ('scale = 2\nvolume = 200\n', ':2: --volume: Value 200 not in range 0 to 100'),
            ('scale = 0\n', ':1: --scale: Value 0 not in range 1 to 16'),
            ('mute = perhaps\n', ':1: Could not convert: --mute = perhaps'),
            ('record = x.keys\n', ':1: unknown setting "record" (the settings are scale, '
             'integer-scale, square-pixels, fullscreen, volume, mute, pause-on-focus-loss, page-address)'),
            ('page-address = https://example.org/tumblex/\nscale = 2\n', ''),
            ('page-address = example.org\n',
             ':1: a page address is an http:// or https:// address, not "example.org"'),
            ('\n[window]\nscale = 2\n', ':2: expected a setting as name = value'),
            ('scale = 2\nscale = 3\n', ':2: scale is set already on line 1'),
            ('scale = 2 3\n', ':1: scale takes one value'),
            # A comment may follow a setting; a byte-order mark may start the file.
            ('scale = 4 # the comment the README allows\nmute ; and another\n', ''),
            ('\ufeffscale = 2\r\nvolume = 20\r\n', ''),
            ('scale\n', ':1: scale needs a value (scale = N)'),
            ('volume =\n', ':1: volume needs a value (volume = 0-100)'),
            # What the file says is escaped and cut in the message.
            ('volume = \x1b[2J\n', ':1: --volume: Value "\\x1b[2J" not in range 0 to 100'),
            ('volume = %s\n' % ('9' * 10000),
             ':1: --volume: Value "%s"... not in range 0 to 100' % ('9' * 40)),
            ('\x1b[2J = 1\n', ':1: unknown setting "\\x1b[2J" (the settings are scale, '
             'integer-scale, square-pixels, fullscreen, volume, mute, pause-on-focus-loss, page-address)'),
            ('# a long file\n' * 5000, ': the settings file is larger than 64 KiB'),
        ]
        for text, says in cases:
            with self.subTest(text=text):
                with open(default, 'w') as f:
                    f.write(text)
                r = window()
                lines = r.stderr.splitlines()
                if not says:
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertTrue(lines and lines[-1].startswith(past_options), r.stderr)
                    continue
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(lines, ['tumblex: ' + default + says])
                # The same file named by --config, in front of a good default one.
                other = self.write('other.ini', text)
                with open(default, 'w') as f:
                    f.write(good)
                r = window('--config', other)
                self.assertEqual((r.returncode, r.stderr.splitlines()),
                                 (2, ['tumblex: ' + other + says]))
                # A headless run reads no settings, even broken ones.
                with open(default, 'w') as f:
                    f.write(text)
                r = run('--headless', '--keys', self.write('q.keys', '0 esc\n'), env=env)
                self.assertEqual(r.returncode, 0, r.stderr)
        for args, says in [
                (['--config', os.path.join(self.dir, 'none.ini')],
                 '{d}/none.ini: cannot read the settings file: No such file or directory'),
                (['--config', self.dir], '{d}: cannot read the settings file: it is a folder'),
                (['--headless', '--keys', '-', '--config', self.write('ok.ini', good)],
                 '--headless excludes --config')]:
            r = window(*args)
            self.assertEqual((r.returncode, r.stderr.splitlines()),
                             (2, ['tumblex: ' + says.format(d=self.dir)]))

    def test_sound_to_standard_output_is_the_file_s_bytes(self):
        keys = self.write('k.keys', '0 space\n1 enter\n30 esc\n31 space\n')
        wav = os.path.join(self.dir, 'k.wav')
        self.assertEqual(run('--headless', '--keys', keys, '--wav', wav).returncode, 0)
        r = subprocess.run([program.EXE, '--headless', '--keys', keys, '--wav', '-'],
                           capture_output=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(wav, 'rb') as f:
            want = f.read()
        self.assertGreater(len(want), 44)
        self.assertEqual(r.stdout, want)
        self.assertEqual(int.from_bytes(want[40:44], 'little'), len(want) - 44)

    def test_script_from_standard_input_and_trace_to_file(self):
        trace = os.path.join(self.dir, 't.jsonl')
        r = run('--headless', '--keys', '-', '--trace', trace, stdin='start 10\n2 esc\n3 esc\n9 enter\n')
        self.assertEqual(r.returncode, 0, r.stderr)
        records = [json.loads(line) for line in open(trace)]
        self.assertEqual([r['ev'] for r in records],
                         ['screen', 'screen', 'start', 'frame', 'screen', 'exit'])
        self.assertEqual(records[3]['end'], 'quit')

    def test_pictures_at_every_wait_and_listed_frames(self):
        shots = os.path.join(self.dir, 'shots')
        os.mkdir(shots)
        keys = self.write('k.keys', '0 space\n1 enter\n60 esc\n61 space\n')
        r = run('--headless', '--keys', keys, '--shots', shots, '--shot-frames', '1,3,9999')
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(shots)), [
            '0001-title.png', '0002-instructions.png', '0003-frame-1.png', '0004-frame-3.png',
            '0005-credits.png'])
        with open(os.path.join(shots, '0001-title.png'), 'rb') as f:
            head = f.read(32)
        self.assertEqual(head[:8], b'\x89PNG\r\n\x1a\n')
        self.assertEqual(int.from_bytes(head[16:20], 'big'), 320)
        self.assertEqual(int.from_bytes(head[20:24], 'big'), 200)
        self.assertEqual(head[24:26], b'\x08\x03')  # 8-bit indexed

    def test_a_run_that_stops_at_a_wait_still_pictures_it(self):
        shots = os.path.join(self.dir, 'shots')
        os.mkdir(shots)
        r = run('--headless', '--keys', self.write('k.keys', '0 space\n'), '--shots', shots)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(shots)), ['0001-title.png', '0002-instructions.png'])


if __name__ == '__main__':
    program.EXE = sys.argv.pop(1)
    unittest.main()
