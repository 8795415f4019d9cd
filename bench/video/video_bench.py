#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""How much faster than real time a whole game films, on one core:

    video_bench.py --tumblex build/tumblex [--keys tests/golden/win.keys] [--core 0]
                   [--kinds mp4,webm,mkv] [--runs 3]

Each export runs pinned to one core (taskset); the figure is the best of the runs:
the game's length (its WAV length: the run, its last sound and the speaker's rest)
over the export's wall time, with its processor time and the file's size.
"""
import argparse
import os
import resource
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--tumblex', required=True)
    ap.add_argument('--keys', default=os.path.join(HERE, '..', '..', 'tests', 'golden', 'win.keys'))
    ap.add_argument('--core', type=int, default=0)
    ap.add_argument('--kinds', default='mp4,webm,mkv')
    ap.add_argument('--size', default='960x720')
    ap.add_argument('--runs', type=int, default=3)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, 'run.wav')
        subprocess.run([args.tumblex, '--headless', '--keys', args.keys, '--wav', wav], check=True)
        length = (os.path.getsize(wav) - 44) / 2 / 48000
        print('game: %s, %d:%02d' % (os.path.basename(args.keys), length // 60, length % 60))
        print('| file | size | wall time | processor time | x real time |')
        print('|---|---|---|---|---|')
        for kind in args.kinds.split(','):
            out = os.path.join(tmp, 'run.' + kind)
            best = None
            for _ in range(args.runs):
                before = resource.getrusage(resource.RUSAGE_CHILDREN)
                start = time.monotonic()
                subprocess.run(['taskset', '-c', str(args.core), args.tumblex, '--headless', '--keys',
                                args.keys, '--video', out, '--video-size', args.size],
                               check=True, stderr=subprocess.DEVNULL)
                wall = time.monotonic() - start
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
                if best is None or wall < best[0]:
                    best = (wall, cpu)
            print('| .%s %s | %.1f MB | %.1f s | %.1f s | %.0f |' % (
                kind, args.size, os.path.getsize(out) / 1e6, best[0], best[1], length / best[0]))


if __name__ == '__main__':
    main()
