#!/usr/bin/env python3
"""Draws the previews' pictures: the pan and waypoint-drag cursors, the
waypoint identity frames (bitmap 328) and the waypoint number digits
(bitmap 324). Run from this folder; writes the files beside itself."""
import struct

# Colour table of the two bitmaps: red is the transparent ground.
TABLE = [(0, 0, 0), (160, 160, 90), (255, 0, 0)] + [(255, 255, 255)] * 13
BLACK, FILL, RED = 0, 1, 2


def write_bmp4(path, rows):
    """rows: top row first, each a list of colour-table indices."""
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


def write_cur(path, image, hotspot):
    """image: 32 strings of 32 characters: '#' black, '.' white, ' ' clear."""
    xor = b""
    mask = b""
    for row in reversed(image):
        xb = mb = 0
        xbits = bytearray(4)
        mbits = bytearray(4)
        for x, ch in enumerate(row.ljust(32)):
            if ch == " ":
                mbits[x // 8] |= 0x80 >> (x % 8)
            elif ch == ".":
                xbits[x // 8] |= 0x80 >> (x % 8)
        xor += bytes(xbits)
        mask += bytes(mbits)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 2)
    table = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    body = header + table + xor + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 2, 1))
        f.write(struct.pack("<BBBBHHII", 32, 32, 0, 0, hotspot[0], hotspot[1], len(body), 22))
        f.write(body)


def blank(w, h, v):
    return [[v] * w for _ in range(h)]


def inside_shape(kind, x, y, size):
    c = (size - 1) / 2.0
    dx, dy = x - c, y - c
    r = size / 2.0 - 0.5
    if kind == 1:  # friendly: circle
        return dx * dx + dy * dy <= r * r
    if kind == 2:  # hostile: diamond
        return abs(dx) + abs(dy) <= r
    if kind == 3:  # neutral: square
        return abs(dx) <= r - 1 and abs(dy) <= r - 1
    # unknown: four lobes around a small centre
    lobe = r * 0.5
    for (lx, ly) in ((0, -lobe), (0, lobe), (-lobe, 0), (lobe, 0)):
        if (dx - lx) ** 2 + (dy - ly) ** 2 <= (lobe + 0.6) ** 2:
            return True
    return False


def shape_rows(kind, size, inside, edge, outside):
    rows = blank(size, size, outside)
    for y in range(size):
        for x in range(size):
            if not inside_shape(kind, x, y, size):
                continue
            border = any(not inside_shape(kind, x + ax, y + ay, size)
                         for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            rows[y][x] = edge if border else inside
    return rows


def waypoint_frames():
    rows = blank(72, 18, RED)
    for kind in range(4):
        frame = shape_rows(kind, 18, FILL, BLACK, RED)
        for y in range(18):
            for x in range(18):
                rows[y][kind * 18 + x] = frame[y][x]
    return rows


DIGITS = [
    ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
]


def digit_strip():
    rows = blank(50, 7, RED)
    for d, glyph in enumerate(DIGITS):
        for y in range(7):
            for x in range(5):
                if glyph[y][x] == "1":
                    rows[y][d * 5 + x] = BLACK
    return rows


HAND_OPEN = [
    "      ## ##          ",
    "     #..#..###       ",
    "     #..#..#..#      ",
    "  ## #..#..#..# #    ",
    " #..##..#..#..##.#   ",
    " #...#..#..#..#..#   ",
    "  #..#..#..#..#..#   ",
    "  #..#........#..#   ",
    "   #.............#   ",
    "## #.............#   ",
    "#..#.............#   ",
    "#...............#    ",
    " #..............#    ",
    "  #.............#    ",
    "   #...........#     ",
    "    #..........#     ",
    "     #........#      ",
    "      #.......#      ",
    "      #########      ",
]
HAND_CLOSED = [
    "",
    "",
    "",
    "     ## ## ##        ",
    "    #..#..#..###     ",
    "    #..#..#..#..#    ",
    "   ##...........#    ",
    "  #.............#    ",
    "  #.............#    ",
    "   #............#    ",
    "   #...........#     ",
    "    #..........#     ",
    "     #........#      ",
    "      #.......#      ",
    "      #########      ",
]
ARROW = [
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##",
]


def padded(lines, dx=0, dy=0):
    out = [" " * 32 for _ in range(32)]
    for y, line in enumerate(lines):
        if 0 <= y + dy < 32:
            row = list(out[y + dy])
            for x, ch in enumerate(line):
                if 0 <= x + dx < 32 and ch != " ":
                    row[x + dx] = ch
            out[y + dy] = "".join(row)
    return out


def drag_cursor(kind):
    image = padded(ARROW)
    shape = shape_rows(kind, 13, ".", "#", " ")
    lines = ["".join(r) for r in shape]
    image = [list(r) for r in image]
    for y, line in enumerate(lines):
        for x, ch in enumerate(line):
            if ch != " ":
                image[15 + y][15 + x] = ch
    return ["".join(r) for r in image]


if __name__ == "__main__":
    write_bmp4("328.bmp", waypoint_frames())
    write_bmp4("324.bmp", digit_strip())
    write_cur("231.cur", padded(HAND_OPEN, 5, 5), (14, 14))
    write_cur("232.cur", padded(HAND_CLOSED, 5, 5), (14, 14))
    # Drag cursors of identity Unknown, Friendly, Hostile, Neutral.
    for cursor, kind in ((354, 0), (349, 1), (352, 2), (353, 3)):
        write_cur("%d.cur" % cursor, drag_cursor(kind), (0, 0))
