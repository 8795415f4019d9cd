# SPDX-License-Identifier: GPL-2.0-or-later
"""Reading the PNG files the tests meet: the headless pictures (8-bit indexed) and
the icons (8-bit RGBA), non-interlaced, standard library only."""
import struct
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # by colour type


def read_png(path):
    """(width, height, colour type, palette bytes, rows of bytes) of an 8-bit,
    non-interlaced PNG, its rows unfiltered."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', '%s: not a PNG' % path
    pos, idat, palette, ihdr = 8, b'', b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            ihdr = struct.unpack('>IIBBBBB', body)
        elif kind == b'PLTE':
            palette = body
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = ihdr
    assert (depth, interlace) == (8, 0), '%s: not 8-bit, non-interlaced' % path
    bpp = CHANNELS[colour]
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                row[i] = (row[i] + a) & 255
            elif f == 2:
                row[i] = (row[i] + b) & 255
            elif f == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        prev = row
    return width, height, colour, palette, rows


def read_indexed_png(path):
    """(width, height, palette bytes, index rows) of an 8-bit indexed PNG."""
    width, height, colour, palette, rows = read_png(path)
    assert colour == 3, '%s: not indexed' % path
    return width, height, palette, rows


def read_rgba_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA PNG."""
    width, height, colour, _, rows = read_png(path)
    assert colour == 6, '%s: not RGBA' % path
    return width, height, [[tuple(row[x:x + 4]) for x in range(0, len(row), 4)] for row in rows]
