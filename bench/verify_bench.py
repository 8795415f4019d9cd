#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Recordings verified a second on one core by several builds, in turn on the same
core so that they share the machine's moods:

    bench/verify_bench.py [--rounds 9] [--core 3] [--copies 32] OLD/tumblex NEW/tumblex ...

Each round verifies the same copies of a won game (tests/golden/win.keys, stamped
with its claims by the first build) with `verify --jobs 1`; prints, for each build,
the median, best and worst recordings a second, the ratio of the medians to the
first build's, and the machine's load average before and after.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--rounds', type=int, default=9)
    parser.add_argument('--core', default='3')
    parser.add_argument('--copies', type=int, default=32)
    parser.add_argument('--keys', default=str(HERE.parent / 'tests' / 'golden' / 'win.keys'))
    parser.add_argument('builds', nargs='+')
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        files = []
        for i in range(args.copies):
            out = os.path.join(tmp, 'w%d.keys' % i)
            subprocess.run([args.builds[0], '--headless', '--keys', args.keys, '--stamp', out],
                           check=True, capture_output=True)
            files.append(out)
        rates = {b: [] for b in args.builds}
        load_before = os.getloadavg()
        for _ in range(args.rounds):
            for build in args.builds:
                start = time.perf_counter()
                run = subprocess.run(['taskset', '-c', args.core, build, 'verify', '--jobs', '1']
                                     + files, capture_output=True, text=True)
                seconds = time.perf_counter() - start
                if run.returncode != 0 or run.stdout.count(': ok\n') != len(files):
                    raise SystemExit('%s did not verify the copies:\n%s%s' % (
                        build, run.stdout, run.stderr))
                rates[build].append(len(files) / seconds)
        load_after = os.getloadavg()
    first = statistics.median(rates[args.builds[0]])
    for build in args.builds:
        v = rates[build]
        print('%-44s median %6.1f  best %6.1f  worst %6.1f recordings/s  ratio %.2f' % (
            build[-44:], statistics.median(v), max(v), min(v), statistics.median(v) / first))
    print('rounds %d, core %s, %d copies; load average %.1f before, %.1f after' % (
        args.rounds, args.core, args.copies, load_before[0], load_after[0]))


if __name__ == '__main__':
    main()
