#!/usr/bin/env python3
"""Draws the receiver symbol bitmaps into resources/symbols/NNN.bmp.

Every bitmap is a 4-bit BMP with the 16-colour system palette, so that the
icon builder finds white, black, silver, grey and red in its colour table.
Point symbols are 38 x 18: two 17 x 17 icons at (1, 1) and (21, 1), the
second the first in reverse (white on black). Line symbols are 24 x 7
samples of the line, area symbols 16 x 16 fill patterns.

    scripts/make-symbol-bitmaps.py [output folder]
"""
import math
import os
import struct
import sys

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, SILVER, GREY, RED, WHITE = 0, 7, 8, 9, 15


class Canvas:
    def __init__(self, width, height, background=WHITE):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def set(self, x, y, c=BLACK):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = c

    def line(self, x0, y0, x1, y1, c=BLACK):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, c=BLACK):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def fill(self, x0, y0, x1, y1, c=BLACK):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def circle(self, cx, cy, r, c=BLACK, filled=False):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = math.hypot(x - cx, y - cy)
                if (filled and d <= r + 0.3) or (not filled and abs(d - r) < 0.5):
                    self.set(x, y, c)

    def triangle(self, points, c=BLACK, filled=True):
        (ax, ay), (bx, by), (qx, qy) = points
        if filled:
            for y in range(min(ay, by, qy), max(ay, by, qy) + 1):
                for x in range(min(ax, bx, qx), max(ax, bx, qx) + 1):
                    d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
                    d2 = (x - qx) * (by - qy) - (bx - qx) * (y - qy)
                    d3 = (x - ax) * (qy - ay) - (qx - ax) * (y - ay)
                    neg = d1 < 0 or d2 < 0 or d3 < 0
                    pos = d1 > 0 or d2 > 0 or d3 > 0
                    if not (neg and pos):
                        self.set(x, y, c)
        else:
            self.line(ax, ay, bx, by, c)
            self.line(bx, by, qx, qy, c)
            self.line(qx, qy, ax, ay, c)


def write_bmp(path, canvas):
    pitch = ((canvas.width * 4 + 31) // 32) * 4
    rows = []
    for y in range(canvas.height - 1, -1, -1):  # bottom-up
        row = bytearray(pitch)
        for x in range(canvas.width):
            v = canvas.pixels[y][x]
            row[x // 2] |= v << 4 if x % 2 == 0 else v
        rows.append(bytes(row))
    bits = b''.join(rows)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(table)
    header = struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, canvas.width, canvas.height, 1, 4, 0, len(bits), 2835, 2835, 16, 16)
    with open(path, 'wb') as f:
        f.write(header + info + table + bits)


# Point glyphs, drawn into a 17 x 17 icon (centre 8, 8).
def generic(c):
    c.circle(8, 8, 5)
    c.circle(8, 8, 1, filled=True)

def mine(c):
    c.line(3, 13, 13, 3); c.line(3, 3, 13, 13)
    c.line(1, 5, 5, 1); c.line(11, 1, 15, 5)

def well(c):
    c.circle(8, 8, 6)
    c.circle(8, 8, 2, filled=True)

def oil(c):
    c.triangle([(8, 2), (3, 14), (13, 14)], filled=False)
    c.line(5, 10, 11, 10); c.line(8, 2, 8, 14)

def plant(c):
    c.fill(2, 8, 14, 14, GREY); c.rect(2, 8, 14, 14)
    c.fill(10, 2, 12, 8); c.line(2, 8, 6, 5); c.line(6, 5, 6, 8)

def building(c):
    c.fill(4, 4, 12, 12)

def settlement(c):
    c.fill(2, 2, 6, 6); c.fill(10, 3, 14, 7); c.fill(5, 10, 9, 14)

def monument(c):
    c.triangle([(8, 1), (6, 13), (10, 13)])
    c.fill(4, 13, 12, 15)

def ruins(c):
    for x in range(3, 14, 3):
        c.fill(x, 3, x + 1, 4); c.fill(x, 12, x + 1, 13)
    for y in range(6, 11, 3):
        c.fill(3, y, 4, y + 1); c.fill(12, y, 13, y + 1)

def tower(c):
    c.triangle([(8, 1), (4, 15), (12, 15)], filled=False)
    c.line(8, 1, 8, 15); c.line(6, 9, 10, 9)

def tank(c):
    c.circle(8, 8, 6, GREY, filled=True)
    c.circle(8, 8, 6)

def station(c):
    c.rect(3, 5, 13, 11)
    c.line(0, 8, 16, 8)
    for x in (2, 6, 10, 14):
        c.line(x, 7, x, 9)

def antenna(c):
    c.line(8, 4, 8, 15); c.line(5, 15, 11, 15)
    c.circle(8, 4, 1, filled=True)
    for r in (3, 5):
        for a in range(-60, 61, 10):
            c.set(8 + round(r * math.sin(math.radians(a))), 4 - round(r * math.cos(math.radians(a))))

def light(c):
    c.circle(8, 8, 2, filled=True)
    for a in range(0, 360, 45):
        c.line(8 + round(4 * math.cos(math.radians(a))), 8 + round(4 * math.sin(math.radians(a))),
               8 + round(7 * math.cos(math.radians(a))), 8 + round(7 * math.sin(math.radians(a))))

def rock(c):
    c.line(8, 2, 8, 14); c.line(2, 8, 14, 8); c.line(4, 4, 12, 12); c.line(4, 12, 12, 4)

def worship(c):
    c.fill(7, 1, 9, 15); c.fill(3, 5, 13, 7)

def rapids(c):
    for y in (4, 8, 12):
        for x in range(1, 16):
            c.set(x, y + round(1.5 * math.sin(x * math.pi / 4)))

def spring(c):
    c.circle(6, 10, 4)
    c.line(10, 10, 15, 3)

def dam(c):
    c.fill(2, 7, 14, 9)
    c.triangle([(4, 10), (12, 10), (8, 15)], GREY)

def military(c):
    c.line(3, 1, 3, 15)
    c.fill(4, 2, 13, 8)

def interchange(c):
    c.circle(8, 8, 5)
    c.line(0, 8, 16, 8); c.line(8, 0, 8, 16)

def helipad(c):
    c.rect(1, 1, 15, 15)
    c.fill(4, 4, 5, 12); c.fill(11, 4, 12, 12); c.fill(4, 8, 12, 8)

def peak(c):
    c.triangle([(8, 2), (1, 14), (15, 14)])

def trees(c):
    c.circle(8, 6, 5, GREY, filled=True); c.circle(8, 6, 5)
    c.fill(7, 11, 9, 15)

def control(c):
    c.triangle([(8, 2), (2, 14), (14, 14)], filled=False)
    c.circle(8, 10, 1, filled=True)

def hospital(c):
    c.rect(1, 1, 15, 15)
    c.fill(7, 3, 9, 13); c.fill(3, 7, 13, 9)

def pylon(c):
    c.line(4, 15, 8, 1); c.line(12, 15, 8, 1)
    c.line(5, 11, 11, 11); c.line(6, 7, 10, 7); c.line(5, 11, 10, 7); c.line(11, 11, 6, 7)

def spot(c):
    c.circle(8, 8, 2, filled=True)
    c.line(2, 8, 4, 8); c.line(12, 8, 14, 8)

def airport(c):
    c.circle(8, 8, 6)
    c.fill(7, 1, 9, 15); c.fill(3, 7, 13, 9)

POINTS = {
    230: generic, 236: mine, 238: well, 240: oil, 242: plant, 250: building, 252: settlement, 256: monument,
    258: ruins, 260: tower, 262: tank, 264: station, 272: antenna, 274: light, 276: rock, 278: worship,
    282: rapids, 284: spring, 286: dam, 290: military, 296: interchange, 300: helipad, 302: peak,
    306: trees, 310: control, 312: hospital, 318: pylon, 319: spot, 331: airport,
}


def point_bitmap(glyph):
    icon = Canvas(17, 17)
    glyph(icon)
    canvas = Canvas(38, 18)
    for y in range(17):
        for x in range(17):
            v = icon.pixels[y][x]
            canvas.set(1 + x, 1 + y, v)
            # The second icon in reverse: white on black.
            canvas.set(21 + x, 1 + y, WHITE if v == BLACK else BLACK if v == WHITE else v)
    return canvas


# Line samples, 24 x 7, the line along row 3.
def solid(c, colour=BLACK):
    c.line(0, 3, 23, 3, colour)

def dashes(c, pattern):
    x = 0
    while x < 24:
        for length, on in pattern:
            if on:
                c.line(x, 3, min(23, x + length - 1), 3)
            x += length

LINES = {
    215: lambda c: dashes(c, [(6, True), (2, False), (1, True), (2, False)]),                  # date line
    219: lambda c: dashes(c, [(5, True), (2, False), (1, True), (2, False), (1, True), (2, False)]),
    221: solid,
    393: lambda c: (c.line(0, 2, 23, 2, GREY), c.line(0, 4, 23, 4, GREY)),                       # water
    394: lambda c: solid(c, GREY),                                                             # contour
    395: lambda c: (dashes(c, [(6, True), (2, False)]), [c.line(x, 1, x, 5) for x in (3, 11, 19)]),
    400: lambda c: (c.line(0, 2, 23, 2), c.line(0, 4, 23, 4), c.line(0, 3, 23, 3, SILVER)),      # road
    401: lambda c: (solid(c), [c.line(x, 1, x, 5) for x in range(2, 24, 4)]),                    # railway
}


# Area patterns, 16 x 16.
def water(c):
    for y in (3, 11):
        for x in range(16):
            c.set(x, y + round(math.sin(x * math.pi / 4)), GREY)

def sand(c):
    for y in range(1, 16, 4):
        for x in range((y // 4) % 2 * 2 + 1, 16, 4):
            c.set(x, y, GREY)

def area(c):
    for x in range(0, 16, 4):
        c.line(x, 15, x + 15, 0, SILVER)
        c.line(x - 16, 15, x - 1, 0, SILVER)

AREAS = {374: water, 379: sand, 392: area}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'resources', 'symbols')
    os.makedirs(out, exist_ok=True)
    for number, glyph in POINTS.items():
        write_bmp(os.path.join(out, '%d.bmp' % number), point_bitmap(glyph))
    for number, draw in LINES.items():
        canvas = Canvas(24, 7)
        draw(canvas)
        write_bmp(os.path.join(out, '%d.bmp' % number), canvas)
    for number, draw in AREAS.items():
        canvas = Canvas(16, 16)
        draw(canvas)
        write_bmp(os.path.join(out, '%d.bmp' % number), canvas)


if __name__ == '__main__':
    main()
