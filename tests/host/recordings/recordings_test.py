#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Claims, verify, diff and stamping as a user meets them, on the golden won game."""
import collections
import hashlib
import json
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
import program  # noqa: E402
from program import run  # noqa: E402

GOLDEN = None


class Recordings(program.Files, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        cls.win = os.path.join(cls.dir, 'win.keys')
        cls.trace = os.path.join(cls.dir, 'win.jsonl')
        r = run('--headless', '--keys', os.path.join(GOLDEN, 'win.keys'), '--stamp', cls.win,
                '--trace', cls.trace)
        assert r.returncode == 0, r.stderr
        with open(cls.win) as f:
            cls.text = f.read()
        with open(cls.trace) as f:
            cls.records = [json.loads(line) for line in f]
        cls.frames = [r for r in cls.records if r['ev'] == 'frame']

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def claim(self, name):
        return re.search(r'^# claim %s (.*)$' % name, self.text, re.M).group(1)

    def test_claims_of_a_won_game(self):
        with open(self.trace, 'rb') as f:
            self.assertEqual(self.claim('sha256'), hashlib.sha256(f.read()).hexdigest())
        self.assertEqual(self.claim('end'), 'win')
        self.assertEqual(self.claim('score'), '1000')
        self.assertEqual(self.claim('frames'), str(self.frames[-1]['n']))
        self.assertRegex(self.claim('version'), r'^\d+\.\d+\.\d+$')
        # The script itself is kept as it was, comments and all.
        with open(os.path.join(GOLDEN, 'win.keys')) as f:
            self.assertTrue(self.text.startswith(f.read()))
        # Stamping a stamped script again replaces its claims.
        again = os.path.join(self.dir, 'again.keys')
        self.assertEqual(run('--headless', '--keys', self.win, '--stamp', again).returncode, 0)
        with open(again) as f:
            self.assertEqual(f.read(), self.text)
        # From standard input as well, comments and all.
        piped = os.path.join(self.dir, 'piped.keys')
        with open(os.path.join(GOLDEN, 'win.keys')) as f:
            r = run('--headless', '--keys', '-', '--stamp', piped, stdin=f.read())
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(piped) as f:
            self.assertEqual(f.read(), self.text)

    def a_lone_press(self):
        """(tick, frame): a Space pressed at that tick of the script, alone, and the
        frame of play that reads it, after two frames one tick apart that read
        nothing and did not pause."""
        presses = collections.Counter(int(l.split()[0]) for l in self.text.splitlines()
                                      if re.match(r'^\d+ ', l))
        r = self.records
        for j in range(2, len(r)):
            near = r[j - 2:j + 1]
            tick = r[j].get('tick', 0) - 1
            if (all(x['ev'] == 'frame' for x in near) and r[j]['n'] > 10 and
                    [x['tick'] for x in near] == [tick - 1, tick, tick + 1] and
                    [x['key'] for x in near] == ['', '', ' '] and presses[tick] == 1 and
                    presses[tick - 1] == 0 and '\n%d space\n' % tick in self.text):
                return tick, r[j]['n']
        self.fail('the golden win has no lone press')

    def first_difference(self, keys):
        """What `diff` says of the two runs' traces: record, frame and field."""
        trace = os.path.join(self.dir, 'other.jsonl')
        run('--headless', '--keys', keys, '--trace', trace)
        r = run('diff', self.trace, trace)
        self.assertEqual(r.returncode, 1, r.stdout)
        return r.stdout

    def test_verify(self):
        lines = self.text.splitlines(keepends=True)
        body = [l for l in lines if not l.startswith('# claim ')]
        claims = [l for l in lines if l.startswith('# claim ')]
        tick, frame = self.a_lone_press()
        moved = lambda to: self.text.replace('\n%d space\n' % tick, '\n%d space\n' % to, 1)
        later = self.write('later.keys', moved(tick + 1))
        earlier = self.write('earlier.keys', moved(tick - 1))
        # Cut in the middle of a key's name, a third of the way in.
        cut = self.text[:self.text.index(' space\n', len(self.text) // 3) + 4]
        cases = [
            ('honest', self.win, r'ok', True),
            ('a press a tick later', later, r'frame %d: key claimed " ", replayed ""' % frame, False),
            ('a press a tick earlier', earlier, r'frame %d: key claimed "", replayed " "' % (frame - 1),
             False),
            ('cut inside a press line', self.write('cut.keys', cut), r'line \d+: .*', False),
            ('cut inside the claims', self.write('cutclaims.keys', ''.join(body + claims[:-2])),
             r'the claims are damaged: cut short .*', False),
            ('the last presses lost', self.write('lost.keys', ''.join(body[:-40] + claims)),
             r'frame \d+: key claimed " ", replayed ""', False),
            ('no claims', self.write('plain.keys', ''.join(body)), r'no claims', True),
            ('a folder', self.dir, r'cannot read the recording: it is a folder', False),
            ('no such file', self.path('none.keys'),
             r'cannot read the recording: No such file or directory', False),
        ]
        for what, path, expected, holds in cases:
            r = run('verify', path)
            self.assertEqual(r.returncode, 0 if holds else 1, (what, r.stdout, r.stderr))
            self.assertRegex(r.stdout, '^' + re.escape(path) + ': ' + expected + '\n$', what)
        # The frame named is where the two runs' traces first differ.
        for path in (later, earlier):
            frame = re.search(r'frame (\d+)', run('verify', path).stdout).group(1)
            self.assertIn('(frame %s): field key' % frame, self.first_difference(path))
        # Several files: one line each, in order; any failure fails them all.
        r = run('verify', self.win, later, os.path.join(self.dir, 'plain.keys'))
        self.assertEqual(r.returncode, 1)
        self.assertEqual([l.split(': ')[1] for l in r.stdout.splitlines()][0::2], ['ok', 'no claims'])
        self.assertEqual(run('verify', self.win, os.path.join(self.dir, 'plain.keys')).returncode, 0)
        # Replayed side by side, each file gets the verdict it gets alone.
        many = [later, self.win, earlier] * 6
        together = run('verify', *many)
        self.assertEqual(together.stdout, run('verify', '--jobs', '1', *many).stdout)
        self.assertEqual(len(together.stdout.splitlines()), len(many))

    def test_what_verify_quotes_of_a_file_is_escaped(self):
        # A name or a claim cannot write to the terminal or forge a line.
        forged = self.write('a\nb: ok.keys', ''.join(
            l for l in self.text.splitlines(keepends=True) if not l.startswith('# claim ')))
        r = run('verify', forged)
        self.assertEqual((r.returncode, r.stdout), (0, self.dir + '/a\\x0ab: ok.keys: no claims\n'))
        odd = self.write('odd.keys', self.text.replace('# claim end win', '# claim end \x1b]0;x\x07')
                         .replace('# claim version ', '# claim version \x1b[2J', 1))
        r = run('verify', odd)
        self.assertEqual(r.returncode, 1)
        self.assertRegex(r.stdout, r'^.*odd\.keys: end claimed \\x1b\]0;x\\x07, replayed win '
                                   r'\(recorded by version \\x1b\[2J[0-9.]+\)\n$')
        r = run('verify', self.write('cut.keys', self.text.replace(
            '# claim score 1000', '# claim score 1000' + '\x07' * 100)))
        self.assertRegex(r.stdout, r': the claims are damaged: score "1000(\\x07){36}"\.\.\.\n$')

    def test_the_commands_read_their_arguments_alike(self):
        for command in ('verify', 'diff', 'link'):
            r = run(command, '--help')
            self.assertEqual(r.returncode, 0, command)
            self.assertTrue(r.stdout.startswith('Usage: tumblex %s ' % command), r.stdout)
            self.assertIn('-h,--help', r.stdout)
            for args in (['--no-such-option'], ['--help', '--no-such-option']):
                r = run(command, *args)
                self.assertEqual(r.returncode, 2 if args[0] != '--help' else 0, (command, args))
                if args[0] != '--help':
                    self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                    self.assertTrue(r.stderr.startswith('tumblex: '), r.stderr)
        for args, says in ((['verify'], 'verify: name at least one recording'),
                           (['verify', '--jobs', '0', self.win], '--jobs: Value 0 not in range'),
                           (['verify', '--jobs', 'x', self.win], '--jobs'),
                           (['diff', self.trace], 'diff: expected two traces, A.jsonl B.jsonl'),
                           (['link'], 'link: expected FILE.keys or --read LINK'),
                           (['link', self.win, '--read', '#k=AAAA'], 'FILE excludes --read')):
            r = run(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertTrue(r.stderr.startswith('tumblex: ' + says), (args, r.stderr))
        # A name that starts like an option is a file after "--"; "-" is standard input.
        with open(self.win) as f:
            r = run('verify', '--', '-', stdin=f.read())
        self.assertEqual(r.stdout, '-: ok\n')

    def test_link(self):
        # With no page address given, the build's home page's; the settings file's
        # page-address before it, and --page before both.
        config = os.path.join(self.dir, 'config')
        os.makedirs(os.path.join(config, 'tumblex'), exist_ok=True)
        env = dict(os.environ, XDG_CONFIG_HOME=config)
        r = run('link', self.win, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout, r'^https?://[^#]+/#k=[A-Za-z0-9_-]+\n$')
        link = r.stdout[r.stdout.index('#'):].strip()
        with open(os.path.join(config, 'tumblex', 'tumblex.ini'), 'w') as f:
            f.write('scale = 2\npage-address = http://192.168.1.20:8000\n')
        for args, page in ((['link', self.win], 'http://192.168.1.20:8000/'),
                           (['link', '--page', 'https://example.org/tumblex/index.html?trace',
                             self.win], 'https://example.org/tumblex/index.html?trace'),
                           (['link', '--page', 'https://example.org/tumblex', self.win],
                            'https://example.org/tumblex/')):
            r = run(*args, env=env)
            self.assertEqual((r.returncode, r.stdout, r.stderr), (0, page + link + '\n', ''), args)
        with open(os.path.join(config, 'tumblex', 'tumblex.ini'), 'w') as f:
            f.write('page-address = 192.168.1.20\n')
        for args, says in ((['link', self.win], 'tumblex.ini:1: a page address is an http:// or'),
                           (['link', '--page', 'https://example.org/#x', self.win],
                            'has a fragment')):
            r = run(*args, env=env)
            self.assertEqual((r.returncode, r.stdout), (2, ''), args)
            self.assertIn(says, r.stderr, args)
        print('\n# a won game with its claims: a link of %d characters' % len(link), file=sys.stderr)
        self.assertEqual(run('verify', link).stdout, link + ': ok\n')
        r = run('link', '--read', 'http://127.0.0.1:8000/index.html' + link)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, self.text)
        # A link is read wherever a key script is: the same run, claims that hold.
        trace = os.path.join(self.dir, 'link.jsonl')
        stamped = os.path.join(self.dir, 'link.keys')
        r = run('--headless', '--keys', link, '--trace', trace, '--stamp', stamped)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(run('diff', trace, self.trace).returncode, 0)
        with open(stamped) as f:
            self.assertEqual(f.read(), self.text)
        for args, named in ((['link', '--read', '#k=AAA*'], 'base64url'),
                            (['link', '--read', link[:-6]], 'cut short'),
                            (['link', self.write('bad.keys', '5 nokey\n')], 'bad.keys:1:'),
                            (['--headless', '--keys', '#k=' + link[8:]], 'the link')):
            r = run(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(named, r.stderr, args)

    def test_diff(self):
        self.assertEqual(run('diff', self.trace, self.trace).returncode, 0)
        with open(self.trace) as f:
            records = f.read().splitlines(keepends=True)
        short = self.write('short.jsonl', ''.join(records[:100]))
        r = run('diff', short, self.trace)
        self.assertEqual(r.returncode, 1)
        # A record is named with the frame it is or follows.
        frame = [r['n'] for r in self.records[:101] if r['ev'] == 'frame'][-1]
        self.assertRegex(r.stdout, r'^record 101 \(frame %d\): .*short\.jsonl ends here' % frame)
        i = next(i for i, r in enumerate(self.records) if r['ev'] == 'frame' and r['n'] >= 3)
        changed = self.write('changed.jsonl', ''.join(
            records[:i] + [records[i].replace('"score":%d,' % self.records[i]['score'], '"score":12345,')] +
            records[i + 1:]))
        r = run('diff', self.trace, changed)
        self.assertRegex(r.stdout, r'^record %d \(frame %d\): field score: %d in .*, 12345 in '
                         % (i + 1, self.records[i]['n'], self.records[i]['score']))
        r = run('diff', self.trace)
        self.assertEqual(r.returncode, 2)
        r = run('diff', self.dir, self.trace)
        self.assertEqual((r.returncode, r.stderr),
                         (2, 'tumblex: cannot read the trace %s: it is a folder\n' % self.dir))
        # What it quotes of the traces is escaped and cut: no terminal command, no cut line.
        a = self.write('a.jsonl', '{"ev":"frame","n":1,"key":"\x1b]0;x\x07"}\n')
        b = self.write('b.jsonl', '{"ev":"frame","n":1,"key":"%s"}\n' % ('\0' * 500))
        r = run('diff', a, b)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, 'record 1 (frame 1): field key: "\\x1b]0;x\\x07" in %s, "%s... in '
                         '%s\n' % (a, '\\x00' * 99, b))
        # Traces are read a line at a time: a line longer than any trace's is refused.
        r = run('diff', a, self.write('zeros.jsonl', '\0' * (2 << 20)))
        self.assertEqual((r.returncode, r.stderr), (2, 'tumblex: cannot read the trace %s: line 1 '
                                                       'is longer than 1 MiB\n' % self.path('zeros.jsonl')))


if __name__ == '__main__':
    program.EXE, GOLDEN = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
