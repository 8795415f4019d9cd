#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Pictures of the desktop window under a virtual X display for docs/images:
the window at 960 x 720 and a 1920 x 1080 fullscreen, replaying a golden key
script and capturing the window (as drawn, before it is presented) at its waits.

    screenshots.py --tumblex build/tumblex [--out docs/images]
"""
import argparse
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tests', 'desktop'))
import desktop_session as ds  # noqa: E402

PAUSES = os.path.join(HERE, '..', '..', 'tests', 'golden', 'pauses.keys')


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--tumblex', required=True)
    parser.add_argument('--out', default=os.path.join(HERE, '..', '..', 'docs', 'images'))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    shots = [([], '960x720', {'0001-title': 'title', '0003-pause': 'pause'}),
             (['--fullscreen'], '1920x1080-fullscreen', {'0003-pause': 'pause'})]
    with tempfile.TemporaryDirectory() as work, ds.VirtualDisplay() as display:
        for extra, label, wanted in shots:
            capture = tempfile.mkdtemp(dir=work)
            proc, _ = ds.start(display, os.path.abspath(args.tumblex),
                               ['--replay', PAUSES, '--mute', *extra], work,
                               TUMBLEX_DESKTOP_CAPTURE=capture)
            proc.communicate(timeout=120)
            for name, what in wanted.items():
                width, height, rows = ds.read_bmp(os.path.join(capture, name + '.bmp'))
                path = os.path.join(args.out, 'desktop-%s-%s.png' % (label, what))
                ds.write_png(path, width, height, rows)
                print(path)
    return 0


if __name__ == '__main__':
    sys.exit(main())
