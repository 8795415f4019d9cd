#!/usr/bin/env python3
"""Golden runs: each NAME.keys here is replayed headless; its trace must equal
NAME.trace.jsonl, its pictures (at every wait, and at the frames listed in a
'# shot-frames: 1,50' line of the script) must equal the PNGs in NAME/, pixel
for pixel (palette indices) with the same palette, and where a NAME.wav is kept,
its sound must equal it byte for byte.

    golden.py --tumblex build/tumblex --check    compare (CI)
    golden.py --tumblex build/tumblex --regen [--autoplay build/tests/tumblex_autoplay]
        write the goldens anew and say what changed; with --autoplay, first play
        anew every recording named for how it ends (win*, lose*, here and in
        ../screen_hashes) that no longer ends so (tools/regenerate.sh does all)
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'support'))
from png_files import read_indexed_png  # noqa: E402

# Where recordings named for their outcome are kept, besides this folder.
RECORDING_DIRS = [HERE, os.path.join(HERE, '..', 'screen_hashes')]
OUTCOME_NAME = re.compile(r'^(win|lose)\d*$')


def shot_frames(keys_path):
    for line in open(keys_path):
        if line.startswith('# shot-frames:'):
            return line.split(':', 1)[1].strip()
    return None


def run(tumblex, keys_path, out_dir, wav=False):
    trace = os.path.join(out_dir, 'trace.jsonl')
    shots = os.path.join(out_dir, 'shots')
    os.mkdir(shots)
    args = [tumblex, '--headless', '--keys', keys_path, '--trace', trace, '--shots', shots]
    frames = shot_frames(keys_path)
    if frames:
        args += ['--shot-frames', frames]
    sound = os.path.join(out_dir, 'sound.wav') if wav else None
    if sound:
        args += ['--wav', sound]
    result = subprocess.run(args, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise SystemExit('%s: exit status %d: %s' % (keys_path, result.returncode, result.stderr))
    return trace, shots, sound


def first_trace_difference(got_path, want_path):
    """(record number, message) of the first record that differs, or None."""
    got = open(got_path).read().splitlines()
    want = open(want_path).read().splitlines() if os.path.exists(want_path) else []
    for i in range(max(len(got), len(want))):
        g = got[i] if i < len(got) else '(end of trace)'
        w = want[i] if i < len(want) else '(end of trace)'
        if g != w:
            return i + 1, 'trace record %d differs\n  expected: %s\n  got:      %s' % (i + 1, w[:300], g[:300])
    return None


def picture_changes(shots, want_dir):
    """(changed, new, gone) picture names."""
    got = set(os.listdir(shots))
    want = set(os.listdir(want_dir)) if os.path.isdir(want_dir) else set()
    changed = sorted(p for p in got & want if read_indexed_png(os.path.join(shots, p)) !=
                     read_indexed_png(os.path.join(want_dir, p)))
    return changed, sorted(got - want), sorted(want - got)


def same_bytes(a, b):
    return os.path.exists(b) and open(a, 'rb').read() == open(b, 'rb').read()


def compare(name, trace, shots, sound):
    problems = []
    difference = first_trace_difference(trace, os.path.join(HERE, name + '.trace.jsonl'))
    if difference:
        problems.append(difference[1])
    changed, new, gone = picture_changes(shots, os.path.join(HERE, name))
    if new or gone:
        problems.append('pictures differ: not expected %s, missing %s' % (new, gone))
    problems += ['picture %s differs' % p for p in changed]
    if sound and not same_bytes(sound, os.path.join(HERE, name + '.wav')):
        problems.append('the sound differs from %s.wav' % name)
    return problems


def regenerate(name, trace, shots, sound):
    """Writes what differs; returns what changed, in words."""
    said = []
    want_trace = os.path.join(HERE, name + '.trace.jsonl')
    difference = first_trace_difference(trace, want_trace)
    if difference:
        said.append('trace changed from record %d' % difference[0])
        shutil.copy(trace, want_trace)
    target = os.path.join(HERE, name)
    changed, new, gone = picture_changes(shots, target)
    os.makedirs(target, exist_ok=True)
    for picture in changed + new:
        shutil.copy(os.path.join(shots, picture), os.path.join(target, picture))
    for picture in gone:
        os.remove(os.path.join(target, picture))
    for what, pictures in (('changed', changed), ('new', new), ('gone', gone)):
        if pictures:
            said.append('pictures %s: %s' % (what, ' '.join(pictures)))
    if sound and not same_bytes(sound, os.path.join(HERE, name + '.wav')):
        shutil.copy(sound, os.path.join(HERE, name + '.wav'))
        said.append('sound changed')
    return said


def outcome(tumblex, keys_path):
    """How the recorded game ends: the last frame record's end, or None."""
    result = subprocess.run([tumblex, '--headless', '--keys', keys_path, '--trace', '-'],
                            capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise SystemExit('%s: exit status %d: %s' % (keys_path, result.returncode, result.stderr))
    ends = re.findall(r'^\{"ev":"frame".*"end":"(\w+)"', result.stdout, re.M)
    return ends[-1] if ends else None


def remake_recordings(tumblex, autoplay):
    """Plays anew each recording whose outcome no longer matches its name, from its
    own start tick, keeping its header comment lines; says what it remade."""
    said = []
    for folder in RECORDING_DIRS:
        for file in sorted(os.listdir(folder)):
            name, ext = os.path.splitext(file)
            goal = OUTCOME_NAME.match(name)
            if ext != '.keys' or not goal:
                continue
            path = os.path.join(folder, file)
            ended = outcome(tumblex, path)
            if ended == goal.group(1):
                continue
            lines = open(path).read().splitlines(keepends=True)
            header = []
            for line in lines:
                if not line.startswith('#') or line.startswith('# claim '):
                    break
                header.append(line)
            start = next(int(l.split()[1]) for l in lines if l.startswith('start '))
            with tempfile.TemporaryDirectory() as tmp:
                made = os.path.join(tmp, file)
                r = subprocess.run([autoplay, goal.group(1), str(start), made],
                                   capture_output=True, text=True, timeout=600)
                if r.returncode != 0:
                    raise SystemExit('%s: ended %s, and the autoplayer found no %s from start %d: %s'
                                     % (path, ended, goal.group(1), start, r.stderr.strip()))
                body = [l for l in open(made).read().splitlines(keepends=True) if not l.startswith('#')]
            with open(path, 'w') as f:
                f.write(''.join(header + body))
            said.append('%s: ended %s; played anew (%s)'
                        % (os.path.relpath(path, os.path.join(HERE, '..')), ended, r.stdout.strip()))
    return said


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--tumblex', required=True)
    parser.add_argument('--autoplay', help='with --regen: remake the recordings named for their outcome')
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument('--check', action='store_true')
    mode.add_argument('--regen', action='store_true')
    args = parser.parse_args()
    tumblex = os.path.abspath(args.tumblex)
    if args.regen and args.autoplay:
        for line in remake_recordings(tumblex, os.path.abspath(args.autoplay)):
            print(line)
    names = sorted(f[:-5] for f in os.listdir(HERE) if f.endswith('.keys'))
    failed = 0
    for name in names:
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.exists(os.path.join(HERE, name + '.wav'))
            trace, shots, sound = run(tumblex, os.path.join(HERE, name + '.keys'), tmp, wav)
            if args.regen:
                said = regenerate(name, trace, shots, sound)
                print('%s: %s' % (name, '; '.join(said) if said else 'unchanged'))
                continue
            problems = compare(name, trace, shots, sound)
            print('%s: %s' % (name, 'same' if not problems else '\n  '.join(problems)))
            failed += bool(problems)
    if not names:
        print('no golden runs found')
        return 1
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
