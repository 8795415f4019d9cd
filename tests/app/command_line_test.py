#!/usr/bin/env python3
"""The command line as a user meets it: options, bad input, pictures, standard input."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

EXE = None


def run(*args, stdin=None):
    return subprocess.run([EXE, *args], input=stdin, capture_output=True, text=True, timeout=60)


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, 'w') as f:
            f.write(text)
        return path

    def test_help_and_version(self):
        r = run('--help')
        self.assertEqual(r.returncode, 0)
        for option in ('--headless', '--keys', '--trace', '--shots', '--shot-frames', '--record'):
            self.assertIn(option, r.stdout)
        r = run('--version')
        self.assertEqual(r.returncode, 0)
        self.assertRegex(r.stdout.strip(), r'^tumblex \d+\.\d+\.\d+$')

    def test_bad_input_is_one_line_and_status_2(self):
        good = self.write('good.keys', '0 esc\n')
        cases = [
            (['--headless', '--keys', self.write('bad.keys', '1 space\n0 esc\n')], 'bad.keys:2:'),
            (['--headless', '--keys', os.path.join(self.dir, 'missing.keys')], 'missing.keys'),
            (['--headless', '--keys', good, '--shots', os.path.join(self.dir, 'nowhere')], 'nowhere'),
            (['--headless', '--keys', good, '--trace', os.path.join(self.dir, 'no', 'such.jsonl')],
             'such.jsonl'),
            (['--headless', '--keys', good, '--shot-frames', '1,x'], 'shot-frames'),
            (['--headless'], '--keys'),
        ]
        for args, named in cases:
            r = run(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(named, r.stderr, args)
            self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)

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
    EXE = sys.argv.pop(1)
    unittest.main()
