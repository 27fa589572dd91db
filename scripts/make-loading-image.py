#!/usr/bin/env python3
"""Draws content/textures/loading2.tga, the loading screen: a night sky over a city
skyline, an orange horizon band and the road, as an uncompressed 24-bit TGA (128x64)."""
import os
import struct

WIDTH, HEIGHT = 128, 64
SKY_TOP, SKY_BOTTOM = (10, 14, 40), (40, 30, 90)
BAND = (255, 140, 20)
BUILDING = (16, 16, 24)
ROAD = (40, 40, 44)
STRIPE = (230, 230, 200)

# Building heights in pixels above the horizon, one per 8-pixel column.
SKYLINE = [10, 18, 8, 22, 14, 6, 26, 12, 16, 9, 20, 11, 24, 7, 15, 19]


def pixel(x, y):
    """Colour at column x, row y (row 0 is the top)."""
    horizon = 40
    if y >= 44:
        if 52 <= y < 54 and (x // 8) % 2 == 0:
            return STRIPE
        return ROAD
    if y >= horizon:
        return BAND
    if horizon - y <= SKYLINE[x // 8] and x % 8 != 7:
        return BUILDING
    t = y / horizon
    return tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "content", "textures", "loading2.tga")
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 24, 0)
    rows = []
    # Rows are stored bottom-up, as the format's default origin has it; pixels as B, G, R.
    for y in reversed(range(HEIGHT)):
        rows.append(bytes(c for x in range(WIDTH) for c in reversed(pixel(x, y))))
    with open(out, "wb") as f:
        f.write(header + b"".join(rows))


if __name__ == "__main__":
    main()
