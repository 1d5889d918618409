#!/usr/bin/env python3
"""Draws the pictures of the About and Properties dialogs: the About picture
(208 x 67, 24 bits per pixel, white where the dialog shows through) and the
Properties picture (32 x 32, 24 bits per pixel, on the dialog's face colour).
Run from this folder; writes the files beside itself."""
import math
import struct

WHITE = (255, 255, 255)
FACE = (240, 240, 240)
NAVY = (24, 48, 112)
SEA = (80, 128, 200)
LAND = (64, 136, 72)
INK = (32, 32, 48)
PAPER = (252, 252, 244)
GRID = (150, 170, 200)

# 5 x 7 letters of the product name.
LETTERS = {
    'Q': ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
}


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def save(self, name):
        row = (self.w * 3 + 3) & ~3
        data = b''
        for y in reversed(range(self.h)):
            line = b''.join(bytes((b, g, r)) for (r, g, b) in self.px[y])
            data += line + b'\0' * (row - len(line))
        header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(name, 'wb') as f:
            f.write(header + info + data)


def globe(c, cx, cy, r):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            dx, dy = x - cx, y - cy
            d = math.hypot(dx, dy)
            if d > r + 0.5:
                continue
            colour = SEA
            # A few blobs of land.
            if math.hypot(dx + r * 0.3, dy + r * 0.25) < r * 0.38 or math.hypot(dx - r * 0.35, dy - r * 0.3) < r * 0.3:
                colour = LAND
            if d > r - 1.2:
                colour = NAVY
            elif abs(dy) < 0.6 or abs(dx) < 0.6:
                colour = NAVY
            elif abs(math.hypot(dx / (r * 0.5), dy / r) - 1) < 0.06:
                colour = NAVY  # two meridians
            c.put(x, y, colour)


def about():
    c = Canvas(208, 67, WHITE)
    globe(c, 33, 33, 28)
    x = 70
    for ch in "QUENDEL":
        for row, bits in enumerate(LETTERS[ch]):
            for col, bit in enumerate(bits):
                if bit == '1':
                    c.rect(x + col * 3, 13 + row * 4, x + col * 3 + 2, 13 + row * 4 + 3, NAVY)
        x += 19
    c.rect(70, 47, 200, 48, SEA)
    c.save('201.bmp')


def properties():
    c = Canvas(32, 32, FACE)
    # A sheet with a turned corner, a map grid and a route on it.
    for y in range(2, 30):
        for x in range(5, 27):
            if x - 19 > y - 2:
                continue
            c.put(x, y, PAPER)
    for y in range(2, 30):
        c.put(5, y, INK)
        c.put(26, y, INK if y >= 9 else FACE)
    for x in range(5, 27):
        c.put(x, 29, INK)
        if x <= 19:
            c.put(x, 2, INK)
    for i in range(8):
        c.put(19 + i, 2 + i, INK)
        c.put(19, 2 + i, INK)
        c.put(19 + i, 9, INK)
    for x in range(7, 25, 5):
        for y in range(11, 28):
            c.put(x, y, GRID)
    for y in range(11, 28, 5):
        for x in range(7, 25):
            c.put(x, y, GRID)
    for t in range(0, 15):
        c.put(8 + t, 26 - t, LAND)
        c.put(8 + t, 25 - t, LAND)
    c.save('229.bmp')


about()
properties()
