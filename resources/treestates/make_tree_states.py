#!/usr/bin/env python3
"""Draws the 15 x 15, 4-bit state pictures of the preview trees: a blank
placeholder, the empty and filled radio circles and the empty and ticked
check boxes, on the tree's white background. Run from this folder; writes the
files beside itself."""
import struct

# The 16-colour system palette, in index order.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREY, SILVER, WHITE = 0, 8, 7, 15
SIZE = 15


def save(name, px):
    row = ((SIZE * 4 + 31) // 32) * 4
    data = b''
    for y in reversed(range(SIZE)):
        line = bytearray(row)
        for x in range(SIZE):
            line[x // 2] |= px[y][x] << (0 if x % 2 else 4)
        data += bytes(line)
    colors = b''.join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(colors)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    with open(name, 'wb') as f:
        f.write(header + info + colors + data)


def blank():
    return [[WHITE] * SIZE for _ in range(SIZE)]


def radio(filled):
    px = blank()
    c = (SIZE - 1) / 2
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if 5.0 <= d <= 6.2:
                px[y][x] = GREY if x + y < 2 * c else SILVER
            elif filled and d <= 2.3:
                px[y][x] = BLACK
    return px


def check(ticked):
    px = blank()
    for i in range(1, SIZE - 1):
        px[1][i] = px[SIZE - 2][i] = px[i][1] = px[i][SIZE - 2] = GREY
    if ticked:
        for x, y in [(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5)]:
            for dy in range(3):
                px[y + dy - 1][x] = BLACK
    return px


save('263.bmp', blank())
save('240.bmp', radio(False))
save('238.bmp', radio(True))
save('241.bmp', check(False))
save('239.bmp', check(True))
