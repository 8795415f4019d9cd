#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The metadata's screenshots are drawn as the window draws: the screenshot tool's
pictures of the golden pauses.keys at its title and its first pause, at 960 x 720,
are pixel for pixel the window's captures of those moments in docs/images (made
under a virtual display by bench/desktop/screenshots.py); and a moment the run
never reaches is refused.

    screenshot_test.py TUMBLEX_SCREENSHOT SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_files import read_png  # noqa: E402


def rgb_rows(path):
    width, height, colour, _, rows = read_png(path)
    assert colour in (2, 6), f"{path}: not RGB"
    if colour == 6:
        rows = [bytes(b for i, b in enumerate(row) if i % 4 != 3) for row in rows]
    return width, height, rows


def main():
    tool, source = sys.argv[1:3]
    keys = os.path.join(source, "tests", "golden", "pauses.keys")
    with tempfile.TemporaryDirectory() as work:
        for wait in ("title", "pause"):
            out = os.path.join(work, wait + ".png")
            subprocess.run([tool, keys, "wait", wait, "960", "720", out], check=True)
            window = os.path.join(source, "docs", "images", f"desktop-960x720-{wait}.png")
            drawn, captured = rgb_rows(out), rgb_rows(window)
            assert drawn[:2] == (960, 720), f"{wait}: {drawn[:2]}"
            assert drawn == captured, f"{wait}: the screenshot is not the window's picture"
        out = os.path.join(work, "never.png")
        run = subprocess.run([tool, keys, "frame", "999999", "960", "720", out],
                             capture_output=True, text=True)
        assert run.returncode == 1 and "never reaches frame 999999" in run.stderr, run.stderr
        assert not os.path.exists(out), "a refused screenshot was written"
    print("the title and pause screenshots are the window's pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
