#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Packs the icon theme's PNG pictures of the program into one Windows icon
file, each size as a PNG entry:

    windows_icon.py ICONS_DIR OUT.ico    (ICONS_DIR/NxN/apps/*.png)
"""
import glob
import os
import struct
import sys


def main():
    icons, out = sys.argv[1:3]
    entries = []
    for path in glob.glob(os.path.join(icons, '*x*', 'apps', '*.png')):
        data = open(path, 'rb').read()
        width, height, depth, colour = struct.unpack('>IIBB', data[16:26])
        if data[:8] != b'\x89PNG\r\n\x1a\n' or (depth, colour) != (8, 6) or width > 256:
            raise SystemExit('%s: not an RGBA PNG of at most 256 px' % path)
        entries.append((width, height, data))
    if not entries:
        raise SystemExit('no icons in ' + icons)
    entries.sort()
    offset = 6 + 16 * len(entries)
    head = struct.pack('<HHH', 0, 1, len(entries))
    for width, height, data in entries:
        # 256 is written as 0; 32 bits a pixel.
        head += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, 'wb') as f:
        f.write(head + b''.join(data for _, _, data in entries))


if __name__ == '__main__':
    main()
