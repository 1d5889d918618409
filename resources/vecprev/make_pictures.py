#!/usr/bin/env python3
"""Draws the pictures of the vector preview page and the mission overlay: the
mission editor tool-bar strip of 22 x 22 images (the 18 x 18 strip is bitmap
326 of the property dialogs, in the same order), the state images of the
mission data list, and the line
styles of routes and alert outlines (grey and white on a red, transparent
ground). Run from this folder; writes the files beside itself."""
import importlib.util
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
from make_pictures import (Canvas, write_bmp4, BLACK, MAROON, GREEN, OLIVE, NAVY, TEAL,  # noqa: E402
                           SILVER, GREY, RED, YELLOW, BLUE, WHITE)

# The identity shapes of the waypoint frames and cursors.
_spec = importlib.util.spec_from_file_location(
    "preview_pictures", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "previews", "make_pictures.py"))
_previews = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_previews)


# ---- Tool-bar images, drawn into a square of size s (coordinates scale).

def t_editor(c, k):
    c.line(4 * k, 13 * k, 13 * k, 4 * k, NAVY)
    c.line(4.7 * k, 13 * k, 13.7 * k, 4 * k, NAVY)
    c.disc(4 * k, 13 * k, 3 * k, YELLOW, BLACK)
    c.disc(13 * k, 4 * k, 3 * k, YELLOW, BLACK)


def t_select(c, k):
    c.polygon([(5 * k, 2 * k), (5 * k, 15 * k), (8 * k, 12 * k), (10.5 * k, 17 * k), (12.5 * k, 16 * k),
               (10 * k, 11 * k), (14 * k, 11 * k)], WHITE, BLACK)


def plus(c, k, x, y):
    c.rect(x - 3 * k, y - 0.5 * k, x + 3 * k, y + 0.5 * k, BLACK)
    c.rect(x - 0.5 * k, y - 3 * k, x + 0.5 * k, y + 3 * k, BLACK)


def t_create_waypoint(c, k):
    c.disc(7 * k, 10 * k, 5 * k, YELLOW, BLACK)
    plus(c, k, 13.5 * k, 4.5 * k)


def t_create_route(c, k):
    pts = [(2 * k, 15 * k), (7 * k, 8 * k), (12 * k, 12 * k), (16 * k, 3 * k)]
    for a, b in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], NAVY)
        c.line(a[0] + 0.7 * k, a[1], b[0] + 0.7 * k, b[1], NAVY)
    for x, y in pts:
        c.rect(x - 1 * k, y - 1 * k, x + 1 * k, y + 1 * k, BLACK)


def t_create_alert(c, k):
    c.polygon([(9 * k, 2 * k), (16.5 * k, 15.5 * k), (1.5 * k, 15.5 * k)], YELLOW, BLACK)
    c.rect(8.5 * k, 6.5 * k, 9.5 * k, 11 * k, BLACK)
    c.rect(8.5 * k, 12.5 * k, 9.5 * k, 13.5 * k, BLACK)


def identity(kind):
    def draw(c, k):
        size = int(round(14 * k))
        off = (c.w - size) // 2
        for y, row in enumerate(_previews.shape_rows(kind, size, YELLOW, BLACK, None)):
            for x, v in enumerate(row):
                if v is not None:
                    c.put(off + x, off + y, v)
    return draw


def marks_on_circle(c, k, r, inward):
    for i in range(8):
        a = math.radians(i * 45)
        ca, sa = math.cos(a), math.sin(a)
        base = r - 0.5 * k if inward else r + 0.5 * k
        tip = r - 3 * k if inward else r + 2.5 * k
        cx, cy = 9 * k - 0.5, 9 * k - 0.5
        p = [(cx + base * ca - 1.5 * k * sa, cy + base * sa + 1.5 * k * ca),
             (cx + base * ca + 1.5 * k * sa, cy + base * sa - 1.5 * k * ca),
             (cx + tip * ca, cy + tip * sa)]
        c.polygon(p, RED, RED)


def t_anchor(c, k):
    c.ring(9 * k - 0.5, 9 * k - 0.5, 5 * k, BLACK)
    marks_on_circle(c, k, 5 * k, False)
    c.disc(9 * k - 0.5, 9 * k - 0.5, 1.2 * k, BLACK)


def t_hazard(c, k):
    c.ring(9 * k - 0.5, 9 * k - 0.5, 7 * k, BLACK)
    marks_on_circle(c, k, 7 * k, True)


def t_boundary(c, k):
    c.line(1 * k, 11 * k, 17 * k, 11 * k, BLACK)
    c.line(1 * k, 12 * k, 17 * k, 12 * k, BLACK)
    for x in (4, 9, 14):
        c.polygon([(x * k - 2 * k, 10.5 * k), (x * k + 2 * k, 10.5 * k), (x * k, 6 * k)], RED, RED)


def t_phase(c, k):
    for x in range(1, 17, 4):
        c.rect(x * k, 8 * k, (x + 2) * k, 9.5 * k, BLACK)
    c.polygon([(13 * k, 4 * k), (17 * k, 8.7 * k), (13 * k, 13.5 * k)], BLUE, NAVY)


def t_buffer(c, k):
    c.frame(4 * k, 5 * k, 14 * k, 13 * k, BLACK)
    c.line(9 * k, 9 * k, 9 * k, 9 * k, BLACK)
    for x, y, d in ((9, 5, -1), (9, 13, 1)):
        c.polygon([(x * k - 2 * k, y * k), (x * k + 2 * k, y * k), (x * k, (y + 3 * d) * k)], RED, RED)


def t_corridor(c, k):
    c.line(1 * k, 4 * k, 17 * k, 4 * k, BLACK)
    c.line(1 * k, 14 * k, 17 * k, 14 * k, BLACK)
    c.line(2 * k, 9 * k, 16 * k, 9 * k, GREY)
    for x, y, d in ((9, 4, 1), (9, 14, -1)):
        c.polygon([(x * k - 2 * k, y * k), (x * k + 2 * k, y * k), (x * k, (y + 3 * d) * k)], RED, RED)


AREA = [(3, 4), (15, 3), (15, 14), (8, 16), (2, 11)]


def t_area(inward):
    def draw(c, k):
        pts = [(x * k, y * k) for x, y in AREA]
        c.polygon(pts, WHITE, BLACK)
        mx = sum(p[0] for p in pts) / len(pts)
        my = sum(p[1] for p in pts) / len(pts)
        for a, b in zip(pts, pts[1:] + pts[:1]):
            cx, cy = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
            dx, dy = mx - cx, my - cy
            n = math.hypot(dx, dy)
            dx, dy = dx / n, dy / n
            s = 1 if inward else -1
            c.polygon([(cx - dy * 1.5 * k, cy + dx * 1.5 * k), (cx + dy * 1.5 * k, cy - dx * 1.5 * k),
                       (cx + s * dx * 2.5 * k, cy + s * dy * 2.5 * k)], RED, RED)
    return draw


TOOLS = [t_editor, t_select, t_create_waypoint, t_create_route, t_create_alert,
         identity(0), identity(1), identity(2), identity(3),
         t_anchor, t_hazard, t_boundary, t_phase, t_buffer, t_corridor, t_area(True), t_area(False)]


def tool_strip(size):
    strip = Canvas(size * len(TOOLS), size, SILVER)
    for i, tool in enumerate(TOOLS):
        cell = Canvas(size, size, SILVER)
        tool(cell, size / 18)
        for y in range(size):
            for x in range(size):
                strip.px[y][i * size + x] = cell.px[y][x]
    return strip


# ---- Check images, 15 x 15 on white.

def box():
    c = Canvas(15, 15, WHITE)
    c.frame(1, 1, 13, 13, GREY)
    c.frame(2, 2, 12, 12, BLACK)
    return c


def tick(c, colour):
    for d in (0, 1):
        c.line(4, 7 + d, 6, 9 + d, colour)
        c.line(6, 9 + d, 10, 5 + d, colour)


def joined(canvases):
    out = Canvas(15 * len(canvases), 15, WHITE)
    for i, c in enumerate(canvases):
        for y in range(15):
            for x in range(15):
                out.px[y][i * 15 + x] = c.px[y][x]
    return out


def checked(colour):
    c = box()
    tick(c, colour)
    return c


# ---- Line styles: grey and white on red (transparent).

def style(rows):
    lookup = {"g": GREY, "w": WHITE, ".": RED}
    c = Canvas(len(rows[0]), len(rows), RED)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            c.px[y][x] = lookup[ch]
    return c


def route_style(height, band, chevron, outlined):
    width = 24
    rows = [["."] * width for _ in range(height)]
    dashes = "gg" + "wwww" + "gggg" + "wwww" + "gggg" + "wwww" + "gg"
    for r in band:
        for x in range(width):
            rows[r][x] = dashes[x]
    for y, x in chevron:
        rows[y][x] = "g"
    if outlined:
        grey = set(chevron)
        for y, x in chevron:
            for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                ny, nx = y + ay, x + ax
                if 0 <= ny < height and 0 <= nx < width and (ny, nx) not in grey and ny not in band:
                    rows[ny][nx] = "w"
    return style(["".join(r) for r in rows])


def chevron(height, point_col, direction):
    """A '>' (direction 1) or '<' (-1) whose point lies on the middle rows."""
    half = height // 2
    cells = []
    for y in range(height):
        d = (half - 1 - y) if y < half else (y - half)
        x = point_col - direction * d
        cells.append((y, x))
        cells.append((y, x - direction))
    return cells


def marker(line_rows, triangle_rows, outlined):
    rows = [["."] * 11 for _ in range(11)]
    for r in line_rows:
        rows[r] = ["g"] * 11
    for i, r in enumerate(triangle_rows):
        for x in range(5 - i, 6 + i):
            rows[r][x] = "g"
    if outlined:
        grey = {(y, x) for y in range(11) for x in range(11) if rows[y][x] == "g"}
        for y, x in grey:
            for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                ny, nx = y + ay, x + ax
                if 0 <= ny < 11 and 0 <= nx < 11 and (ny, nx) not in grey:
                    rows[ny][nx] = "w"
    return style(["".join(r) for r in rows])


if __name__ == "__main__":
    write_bmp4("330.bmp", tool_strip(22))
    write_bmp4("322.bmp", joined([box(), checked(BLACK), checked(GREY)]))
    write_bmp4("336.bmp", route_style(10, (4, 5), chevron(10, 16, 1), False))
    write_bmp4("344.bmp", route_style(10, (4, 5), chevron(10, 7, -1), False))
    write_bmp4("347.bmp", route_style(12, (5, 6), chevron(12, 16, 1), True))
    write_bmp4("348.bmp", route_style(12, (5, 6), chevron(12, 7, -1), True))
    write_bmp4("337.bmp", marker((4, 5), (3, 2, 1, 0), False))
    write_bmp4("338.bmp", marker((5, 6), (7, 8, 9, 10), False))
    write_bmp4("346.bmp", marker((4, 5), (3, 2, 1, 0), True))
    write_bmp4("345.bmp", marker((5, 6), (7, 8, 9, 10), True))
    write_bmp4("340.bmp", style(["g", "g"]))
    write_bmp4("343.bmp", style(["w", "g", "g", "w"]))
