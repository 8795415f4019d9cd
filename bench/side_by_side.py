#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Frames of play per second of several builds, measured in turn on one core so that
they share the machine's moods (single runs on a busy machine scatter by a fifth):

    bench/side_by_side.py [--rounds 9] [--core 3] OLD/tumblex_bench NEW/tumblex_bench ...

prints, for each benchmark and build, the median, the best and the worst of the rounds
and the ratio of the medians to the first build's, and the machine's load average
before and after.
"""
import argparse
import os
import re
import statistics
import subprocess


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--rounds', type=int, default=9)
    parser.add_argument('--core', default='3')
    parser.add_argument('--min-time', default='0.3')
    parser.add_argument('benches', nargs='+')
    args = parser.parse_args()
    rates = {}
    load_before = os.getloadavg()
    for _ in range(args.rounds):
        for bench in args.benches:
            out = subprocess.run(['taskset', '-c', args.core, bench,
                                  '--benchmark_min_time=' + args.min_time],
                                 capture_output=True, text=True, check=True).stdout
            for line in out.splitlines():
                m = re.match(r'(BM_\w+)\s.*items_per_second=([0-9.]+)([kM]?)/s', line)
                if m:
                    scale = {'k': 1e3, 'M': 1e6, '': 1}[m.group(3)]
                    rates.setdefault((m.group(1), bench), []).append(float(m.group(2)) * scale)
    load_after = os.getloadavg()
    for name in sorted({name for name, _ in rates}):
        first = statistics.median(rates[(name, args.benches[0])])
        for bench in args.benches:
            v = rates[(name, bench)]
            print('%-20s %-40s median %9.0f  best %9.0f  worst %9.0f  ratio %.2f' % (
                name, bench[-40:], statistics.median(v), max(v), min(v),
                statistics.median(v) / first))
    print('rounds %d, core %s; load average %.1f before, %.1f after' % (
        args.rounds, args.core, load_before[0], load_after[0]))


if __name__ == '__main__':
    main()
