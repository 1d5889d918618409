#!/usr/bin/env python3
"""Draws the main window's pictures: the tool-bar strips (15 images of 18 x 18
and of 22 x 22, 4 bits per pixel, silver as the button face), the program
icon and the preview scale icon. Run from this folder; writes the files beside
itself."""
import struct

# The 16 colours of a 4-bit bitmap, in the usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


class Canvas:
    def __init__(self, width, height, fill):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(round(y0)), int(round(y1)) + 1):
            for x in range(int(round(x0)), int(round(x1)) + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y0, c)
        self.line(x1, y0, x1, y1, c)
        self.line(x1, y1, x0, y1, c)
        self.line(x0, y1, x0, y0, c)

    def line(self, x0, y0, x1, y1, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def polygon(self, points, fill, outline=None):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(points)):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % len(points)]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.put(x, y, fill)
        if outline is not None:
            for i in range(len(points)):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % len(points)]
                self.line(xa, ya, xb, yb, outline)

    def disc(self, cx, cy, r, fill, outline=None):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r:
                    self.put(x, y, fill)
                if outline is not None and r - 0.8 < d <= r + 0.2:
                    self.put(x, y, outline)

    def ring(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if r - 0.7 < d <= r + 0.5:
                    self.put(x, y, c)


# Each glyph draws into a square canvas of size s; coordinates scale with s.
def g_new(c, s):
    k = s / 18
    c.polygon([(4 * k, 2 * k), (11 * k, 2 * k), (14 * k, 5 * k), (14 * k, 16 * k), (4 * k, 16 * k)], WHITE, BLACK)
    c.polygon([(11 * k, 2 * k), (11 * k, 5 * k), (14 * k, 5 * k)], SILVER, BLACK)


def g_open(c, s):
    k = s / 18
    c.polygon([(1 * k, 5 * k), (6 * k, 5 * k), (7 * k, 7 * k), (14 * k, 7 * k), (14 * k, 15 * k), (1 * k, 15 * k)], OLIVE, BLACK)
    c.polygon([(3 * k, 9 * k), (17 * k, 9 * k), (14 * k, 15 * k), (1 * k, 15 * k)], YELLOW, BLACK)


def g_save(c, s):
    k = s / 18
    c.rect(2 * k, 2 * k, 15 * k, 15 * k, NAVY)
    c.rect(5 * k, 3 * k, 12 * k, 8 * k, WHITE)
    c.rect(5 * k, 11 * k, 12 * k, 15 * k, SILVER)
    c.rect(9 * k, 12 * k, 10 * k, 14 * k, NAVY)
    c.frame(2 * k, 2 * k, 15 * k, 15 * k, BLACK)


def receiver(c, k, x0):
    c.rect(x0, 4 * k, x0 + 6 * k, 16 * k, GREY)
    c.frame(x0, 4 * k, x0 + 6 * k, 16 * k, BLACK)
    c.rect(x0 + 1 * k, 5 * k, x0 + 5 * k, 9 * k, LIME)
    c.line(x0 + 2 * k, 1 * k, x0 + 2 * k, 4 * k, BLACK)
    c.rect(x0 + 2 * k, 11 * k, x0 + 4 * k, 14 * k, SILVER)


def g_send(c, s):
    k = s / 18
    receiver(c, k, 11 * k)
    c.polygon([(1 * k, 8 * k), (6 * k, 8 * k), (6 * k, 5 * k), (10 * k, 10 * k), (6 * k, 15 * k), (6 * k, 12 * k), (1 * k, 12 * k)], RED, MAROON)


def g_receive(c, s):
    k = s / 18
    receiver(c, k, 1 * k)
    c.polygon([(17 * k, 8 * k), (12 * k, 8 * k), (12 * k, 5 * k), (8 * k, 10 * k), (12 * k, 15 * k), (12 * k, 12 * k), (17 * k, 12 * k)], BLUE, NAVY)


def g_undo(c, s):
    k = s / 18
    import math
    for i in range(0, 181, 4):
        a = math.radians(i - 90)
        for r in (5.0, 5.7, 6.4):
            c.put(9 * k + r * k * math.cos(a), 10 * k + r * k * math.sin(a), NAVY)
    c.polygon([(2 * k, 4 * k), (10 * k, 1 * k), (10 * k, 7.5 * k)], NAVY)


def g_up(c, s):
    k = s / 18
    c.polygon([(9 * k, 2 * k), (16 * k, 9 * k), (12 * k, 9 * k), (12 * k, 16 * k), (6 * k, 16 * k), (6 * k, 9 * k), (2 * k, 9 * k)], BLUE, NAVY)


def g_down(c, s):
    k = s / 18
    c.polygon([(9 * k, 16 * k), (16 * k, 9 * k), (12 * k, 9 * k), (12 * k, 2 * k), (6 * k, 2 * k), (6 * k, 9 * k), (2 * k, 9 * k)], BLUE, NAVY)


def g_help(c, s):
    k = s / 18
    c.disc(9 * k - 0.5, 9 * k - 0.5, 7.5 * k, YELLOW, OLIVE)
    c.rect(6 * k, 4 * k, 11 * k, 5 * k, NAVY)
    c.rect(11 * k, 5 * k, 12 * k, 8 * k, NAVY)
    c.rect(8 * k, 8 * k, 11 * k, 9 * k, NAVY)
    c.rect(8 * k, 9 * k, 9 * k, 10.5 * k, NAVY)
    c.rect(8 * k, 12.5 * k, 9 * k, 13.5 * k, NAVY)
    c.rect(5 * k, 5 * k, 6 * k, 6 * k, NAVY)


def magnifier(c, k):
    c.disc(7 * k, 7 * k, 5 * k, WHITE, BLACK)
    for d in (0, 0.7, 1.4):
        c.line(10.5 * k + d, 10.5 * k, 16 * k + d, 16 * k, OLIVE)


def g_zoom_out(c, s):
    k = s / 18
    magnifier(c, k)
    c.rect(4.5 * k, 6.5 * k, 9.5 * k, 7.5 * k, BLACK)


def g_zoom_in(c, s):
    k = s / 18
    magnifier(c, k)
    c.rect(4.5 * k, 6.5 * k, 9.5 * k, 7.5 * k, BLACK)
    c.rect(6.5 * k, 4.5 * k, 7.5 * k, 9.5 * k, BLACK)


def g_pan(c, s):
    k = s / 18
    m = 9 * k - 0.5
    c.rect(m - 1 * k, 3 * k, m + 1 * k, 15 * k, BLACK)
    c.rect(3 * k, m - 1 * k, 15 * k, m + 1 * k, BLACK)
    c.polygon([(m, 0.5 * k), (m + 3.5 * k, 4 * k), (m - 3.5 * k, 4 * k)], BLACK)
    c.polygon([(m, 17.5 * k), (m + 3.5 * k, 14 * k), (m - 3.5 * k, 14 * k)], BLACK)
    c.polygon([(0.5 * k, m), (4 * k, m - 3.5 * k), (4 * k, m + 3.5 * k)], BLACK)
    c.polygon([(17.5 * k, m), (14 * k, m - 3.5 * k), (14 * k, m + 3.5 * k)], BLACK)


def g_select(c, s):
    k = s / 18
    c.polygon([(5 * k, 2 * k), (5 * k, 15 * k), (8 * k, 12 * k), (10.5 * k, 17 * k), (12.5 * k, 16 * k),
               (10 * k, 11 * k), (14 * k, 11 * k)], WHITE, BLACK)


def g_detail(c, s):
    k = s / 18
    for i, w in enumerate((14, 10, 6)):
        y = (4 + 4 * i) * k
        c.rect(2 * k, y, (2 + w) * k, y + 1.5 * k, GREEN)


def g_display(c, s):
    k = s / 18
    c.rect(1 * k, 3 * k, 16 * k, 14 * k, GREY)
    c.frame(1 * k, 3 * k, 16 * k, 14 * k, BLACK)
    c.rect(3 * k, 5 * k, 14 * k, 12 * k, TEAL)
    c.line(4 * k, 11 * k, 8 * k, 7 * k, BLACK)
    c.line(8 * k, 7 * k, 13 * k, 10 * k, BLACK)
    c.rect(7 * k, 15 * k, 10 * k, 16 * k, BLACK)


GLYPHS = [g_new, g_open, g_save, g_send, g_receive, g_undo, g_up, g_down, g_help,
          g_zoom_out, g_zoom_in, g_pan, g_select, g_detail, g_display]


def write_bmp4(path, canvas):
    row_bytes = ((canvas.w * 4 + 31) // 32) * 4
    pixels = bytearray()
    for y in reversed(range(canvas.h)):
        row = bytearray(row_bytes)
        for x in range(canvas.w):
            v = canvas.px[y][x]
            row[x // 2] |= v << 4 if x % 2 == 0 else v
        pixels += row
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(head + info + palette + pixels)


def strip(size):
    canvas = Canvas(size * len(GLYPHS), size, SILVER)
    for i, glyph in enumerate(GLYPHS):
        cell = Canvas(size, size, SILVER)
        glyph(cell, size)
        for y in range(size):
            for x in range(size):
                canvas.px[y][i * size + x] = cell.px[y][x]
    return canvas


def icon_image(canvas, transparent):
    """32-bit BGRA image with its AND mask, as an icon directory entry's data."""
    w, h = canvas.w, canvas.h
    xor = bytearray()
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(h)):
        bits = bytearray(mask_row)
        for x in range(w):
            v = canvas.px[y][x]
            r, g, b = PALETTE[v]
            clear = v == transparent
            xor += struct.pack("<BBBB", b, g, r, 0 if clear else 255)
            if clear:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_ico(path, canvases, transparent):
    images = [icon_image(c, transparent) for c in canvases]
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for c, data in zip(canvases, images):
        entries += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(head + entries + b"".join(images))


def program_icon(size):
    k = size / 32
    c = Canvas(size, size, FUCHSIA)
    c.disc(15.5 * k, 15.5 * k, 14.5 * k, TEAL, BLACK)
    c.polygon([(8 * k, 9 * k), (15 * k, 6 * k), (19 * k, 12 * k), (14 * k, 18 * k), (9 * k, 15 * k)], GREEN)
    c.polygon([(18 * k, 18 * k), (25 * k, 16 * k), (24 * k, 24 * k), (19 * k, 26 * k)], GREEN)
    c.disc(21 * k, 11 * k, 3.5 * k, RED, MAROON)
    c.line(21 * k, 14 * k, 21 * k, 21 * k, MAROON)
    return c


def scale_icon():
    # A scale bar, 32 x 16, on a transparent ground.
    c = Canvas(32, 16, FUCHSIA)
    c.rect(1, 6, 30, 10, BLACK)
    c.rect(2, 7, 8, 9, WHITE)
    c.rect(16, 7, 22, 9, WHITE)
    for x in (1, 8, 15, 22, 30):
        c.line(x, 3, x, 12, BLACK)
    return c


if __name__ == "__main__":
    write_bmp4("toolbar18.bmp", strip(18))
    write_bmp4("toolbar22.bmp", strip(22))
    write_ico("quendel.ico", [program_icon(32), program_icon(16)], FUCHSIA)
    write_ico("scale.ico", [scale_icon()], FUCHSIA)
