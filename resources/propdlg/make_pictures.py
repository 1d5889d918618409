#!/usr/bin/env python3
"""Draws bitmap 326: seventeen 18 x 18 images in one 16-colour strip, silver
(192, 192, 192) being the transparent ground. 0 mission editor, 1 selection
arrow, 2 create waypoint, 3 create route, 4 create alert, 5 to 8 the waypoint
identities (unknown, friendly, hostile, neutral), 9 to 16 the alert kinds
(anchor, hazard, boundary line, phase line, buffer, corridor, area in, area
out). Run from this folder; writes 326.bmp beside itself."""
import math
import struct

TABLE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, GROUND, GREY, RED, LIME, YELLOW, BLUE, \
    FUCHSIA, AQUA, WHITE = range(16)
S = 18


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


class Image:
    def __init__(self):
        self.p = [[GROUND] * S for _ in range(S)]

    def put(self, x, y, c):
        if 0 <= x < S and 0 <= y < S:
            self.p[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for dx in range(width):
                for dy in range(width):
                    self.put(x + dx, y + dy, c)

    def polyline(self, points, c, width=1, closed=False):
        pts = points + ([points[0]] if closed else [])
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], c, width)

    def shape(self, inside, fill, outline=BLACK):
        """inside(x, y) on pixel centres; the border pixels get the outline."""
        mask = [[inside(x + 0.5, y + 0.5) for x in range(S)] for y in range(S)]
        for y in range(S):
            for x in range(S):
                if not mask[y][x]:
                    continue
                edge = any(not (0 <= x + dx < S and 0 <= y + dy < S and mask[y + dy][x + dx])
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if outline is not None and edge:
                    self.put(x, y, outline)
                elif fill is not None:
                    self.put(x, y, fill)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def diamond(cx, cy, r):
    return lambda x, y: abs(x - cx) + abs(y - cy) <= r


def square(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def quatrefoil(cx, cy, r, lobe):
    lobes = [circle(cx + dx * r, cy + dy * r, lobe) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
    return lambda x, y: any(f(x, y) for f in lobes)


def mission_editor():
    im = Image()
    im.line(4, 13, 13, 4, NAVY, 2)
    im.shape(circle(4, 14, 3.2), AQUA)
    im.shape(circle(14, 4, 3.2), AQUA)
    return im


def polygon(pts):
    def inside(x, y):
        n = 0
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                n += 1
        return n % 2 == 1
    return inside


def arrow():
    im = Image()
    im.shape(polygon([(3, 1), (3, 15), (6.5, 11.5), (9.5, 17.5), (12, 16.5), (9, 10.5), (13.5, 10.5)]), WHITE)
    return im


def create_waypoint():
    im = Image()
    im.shape(circle(7, 10, 5.2), AQUA)
    im.line(14, 1, 14, 7, BLACK)
    im.line(11, 4, 17, 4, BLACK)
    return im


def create_route():
    im = Image()
    pts = [(2, 15), (6, 7), (11, 12), (15, 3)]
    im.polyline(pts, NAVY, 2)
    for x, y in pts:
        im.shape(circle(x + 0.5, y + 0.5, 2.2), AQUA)
    return im


def create_alert():
    im = Image()
    im.shape(lambda x, y: y <= 16 and abs(x - 9) <= (y - 1) * 0.55 and y >= 1, YELLOW)
    im.line(9, 6, 9, 11, BLACK)
    im.put(9, 13, BLACK)
    return im


def identity(inside, fill):
    im = Image()
    im.shape(inside, fill)
    return im


def anchor():
    im = Image()
    im.line(8, 3, 8, 15, BLACK, 2)
    im.line(5, 6, 12, 6, BLACK)
    im.polyline([(2, 10), (4, 14), (8, 16), (13, 14), (15, 10)], BLACK, 1)
    im.shape(circle(9, 2.5, 1.8), None)
    return im


def hazard():
    im = Image()
    im.shape(circle(9, 9, 8), YELLOW, RED)
    im.shape(circle(9, 9, 7), YELLOW, RED)
    im.line(9, 4, 9, 10, BLACK)
    im.put(9, 13, BLACK)
    return im


def boundary_line():
    im = Image()
    im.line(1, 15, 16, 2, RED, 2)
    for t in (0.25, 0.5, 0.75):
        x, y = round(1 + 15 * t), round(15 - 13 * t)
        im.line(x, y, x + 3, y + 3, RED)
    return im


def phase_line():
    im = Image()
    im.line(1, 15, 16, 2, NAVY, 2)
    im.line(1, 9, 4, 9, NAVY)
    im.line(13, 9, 16, 9, NAVY)
    return im


def buffer_zone():
    im = Image()
    im.shape(lambda x, y: abs((y - 9) + (x - 9)) <= 4.5 and 2 <= x <= 16, YELLOW, OLIVE)
    im.line(3, 15, 15, 3, BLACK)
    return im


def corridor():
    im = Image()
    im.line(2, 12, 12, 2, GREEN)
    im.line(6, 16, 16, 6, GREEN)
    im.line(4, 14, 14, 4, BLACK)
    return im


def area(fill):
    im = Image()
    im.shape(polygon([(1.5, 5), (9, 0.5), (17, 6), (14.5, 17), (4, 17)]), fill)
    return im


images = [
    mission_editor(), arrow(), create_waypoint(), create_route(), create_alert(),
    identity(quatrefoil(9, 9, 4.2, 4.4), None),
    identity(circle(9, 9, 7.5), AQUA),
    identity(diamond(9, 9, 8.2), RED),
    identity(square(2.5, 2.5, 15.5, 15.5), LIME),
    anchor(), hazard(), boundary_line(), phase_line(), buffer_zone(), corridor(),
    area(LIME), area(RED),
]
assert len(images) == 17
rows = [sum((im.p[y] for im in images), []) for y in range(S)]
write_bmp4("326.bmp", rows)
