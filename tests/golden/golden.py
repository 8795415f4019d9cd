#!/usr/bin/env python3
"""Golden runs: each NAME.keys here is replayed headless; its trace must equal
NAME.trace.jsonl and its pictures (at every wait, and at the frames listed in a
'# shot-frames: 1,50' line of the script) must equal the PNGs in NAME/, pixel
for pixel (palette indices) with the same palette.

    golden.py --tumblex build/tumblex --check    compare (CI)
    golden.py --tumblex build/tumblex --regen    write the goldens anew: look at
                                                 every changed picture before committing
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'support'))
from png_files import read_indexed_png  # noqa: E402


def shot_frames(keys_path):
    for line in open(keys_path):
        if line.startswith('# shot-frames:'):
            return line.split(':', 1)[1].strip()
    return None


def run(tumblex, keys_path, out_dir):
    trace = os.path.join(out_dir, 'trace.jsonl')
    shots = os.path.join(out_dir, 'shots')
    os.mkdir(shots)
    args = [tumblex, '--headless', '--keys', keys_path, '--trace', trace, '--shots', shots]
    frames = shot_frames(keys_path)
    if frames:
        args += ['--shot-frames', frames]
    result = subprocess.run(args, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise SystemExit('%s: exit status %d: %s' % (keys_path, result.returncode, result.stderr))
    return trace, shots


def compare(name, trace, shots):
    problems = []
    want_trace = os.path.join(HERE, name + '.trace.jsonl')
    got, want = open(trace).read().splitlines(), open(want_trace).read().splitlines()
    for i in range(max(len(got), len(want))):
        g = got[i] if i < len(got) else '(end of trace)'
        w = want[i] if i < len(want) else '(end of trace)'
        if g != w:
            problems.append('trace record %d differs\n  expected: %s\n  got:      %s' % (i + 1, w[:300], g[:300]))
            break
    want_dir = os.path.join(HERE, name)
    got_names = sorted(os.listdir(shots))
    want_names = sorted(os.listdir(want_dir)) if os.path.isdir(want_dir) else []
    if got_names != want_names:
        problems.append('pictures differ: expected %s, got %s' % (want_names, got_names))
    for picture in set(got_names) & set(want_names):
        if read_indexed_png(os.path.join(shots, picture)) != read_indexed_png(os.path.join(want_dir, picture)):
            problems.append('picture %s differs' % picture)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--tumblex', required=True)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument('--check', action='store_true')
    mode.add_argument('--regen', action='store_true')
    args = parser.parse_args()
    names = sorted(f[:-5] for f in os.listdir(HERE) if f.endswith('.keys'))
    failed = 0
    for name in names:
        with tempfile.TemporaryDirectory() as tmp:
            trace, shots = run(os.path.abspath(args.tumblex), os.path.join(HERE, name + '.keys'), tmp)
            if args.regen:
                shutil.copy(trace, os.path.join(HERE, name + '.trace.jsonl'))
                target = os.path.join(HERE, name)
                shutil.rmtree(target, ignore_errors=True)
                shutil.copytree(shots, target)
                print('%s: written (%d pictures)' % (name, len(os.listdir(target))))
                continue
            problems = compare(name, trace, shots)
            print('%s: %s' % (name, 'same' if not problems else '\n  '.join(problems)))
            failed += bool(problems)
    if not names:
        print('no golden runs found')
        return 1
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
