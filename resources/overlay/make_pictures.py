#!/usr/bin/env python3
"""Draws the overlay's rubber-band pattern: an 8 x 8 black and white
checkerboard, 4 bits per pixel (rows 0f0f0f0f and f0f0f0f0). Run from this
folder; writes the file beside itself."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
from make_pictures import Canvas, write_bmp4, BLACK, WHITE  # noqa: E402


def band_pattern():
    canvas = Canvas(8, 8, BLACK)
    for y in range(8):
        for x in range(8):
            if (x + y) % 2:
                canvas.put(x, y, WHITE)
    return canvas


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp4(os.path.join(here, "320.bmp"), band_pattern())
