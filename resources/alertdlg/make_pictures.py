#!/usr/bin/env python3
"""Draws bitmap 220: seventeen 18 x 18 images in one 16-colour strip, silver
(192, 192, 192) being the transparent ground. Image 6 is the area mode
Inside (a point within the outlined area), image 7 Outside (a point beyond
it); the other places stay empty. Run from this folder; writes 220.bmp."""
import struct

TABLE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GROUND, RED, LIME = 0, 7, 9, 10
S, COUNT = 18, 17
OUTLINE = [(2, 6), (9, 1), (16, 6), (13, 16), (4, 16)]


def inside(points, x, y):
    result = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            result = not result
    return result


def area(points, fill, dot):
    im = [[GROUND] * S for _ in range(S)]
    for y in range(S):
        for x in range(S):
            if inside(points, x + 0.5, y + 0.5):
                im[y][x] = fill
    for y in range(S):
        for x in range(S):
            if im[y][x] == fill and any(not (0 <= x + dx < S and 0 <= y + dy < S) or im[y + dy][x + dx] == GROUND
                                        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                im[y][x] = BLACK
    dx, dy = dot
    for y in range(dy - 1, dy + 2):
        for x in range(dx - 1, dx + 2):
            im[y][x] = RED
    return im


def blank():
    return [[GROUND] * S for _ in range(S)]


def write_bmp4(path, rows):
    h, w = len(rows), len(rows[0])
    stride = ((w * 4 + 31) // 32) * 4
    data = b""
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            line[x // 2] |= (v << 4) if x % 2 == 0 else v
        data += bytes(line)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in TABLE)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    offset = 14 + len(header) + len(table)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset))
        f.write(header + table + data)


images = [blank() for _ in range(COUNT)]
images[6] = area(OUTLINE, LIME, (9, 9))
images[7] = area([(x - 1, y + 1) for x, y in OUTLINE[:2]] + [(12, 7), (10, 16), (1, 16)], LIME, (15, 14))
rows = [sum((im[y] for im in images), []) for y in range(S)]
write_bmp4("220.bmp", rows)
