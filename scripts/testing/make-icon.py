#!/usr/bin/env python3
"""Draws the program icon (32 x 32, 16 colours) and writes it as an .ico file.

    python3 scripts/testing/make-icon.py Update/Update.ico

The picture: a rounded blue tile with a white downward arrow over a bar, "an update
going in". Written by hand (no imaging library) so that the file is the same on
every machine.
"""
import struct
import sys

SIZE = 32
# The 16 colours of the standard Windows VGA palette, as (blue, green, red).
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
BLACK, DARK_BLUE, GREY, BLUE, WHITE = 0, 4, 8, 12, 15


def inside_tile(x, y):
    """The tile fills 2..29 with corners rounded by a radius of 4."""
    lo, hi, r = 2, 29, 4
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def on_tile_edge(x, y):
    return inside_tile(x, y) and not all(
        inside_tile(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))


def in_arrow(x, y):
    shaft = 13 <= x <= 18 and 6 <= y <= 15
    head = 16 <= y <= 21 and abs(x - 15.5) <= 21.5 - y
    bar = 8 <= x <= 23 and 24 <= y <= 25
    return shaft or head or bar


def pixel(x, y):
    """Colour index and transparency of the pixel at x, y (y = 0 is the top row)."""
    if not inside_tile(x, y):
        return BLACK, True
    if on_tile_edge(x, y):
        return DARK_BLUE, False
    if in_arrow(x, y):
        return WHITE, False
    if in_arrow(x - 1, y - 1):
        return GREY, False  # a small shadow
    return BLUE, False


def build_ico():
    rows_xor, rows_and = [], []
    for y in reversed(range(SIZE)):  # DIB rows go bottom-up
        xor = bytearray()
        mask_bits = 0
        for x in range(0, SIZE, 2):
            a, ta = pixel(x, y)
            b, tb = pixel(x + 1, y)
            xor.append(a << 4 | b)
            mask_bits = mask_bits << 2 | ta << 1 | tb
        rows_xor.append(bytes(xor))
        rows_and.append(mask_bits.to_bytes(SIZE // 8, "big"))  # 4 bytes: already aligned
    image = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                        SIZE * SIZE // 2 + SIZE * SIZE // 8, 0, 0, 16, 0)
    image += b"".join(struct.pack("BBBB", b, g, r, 0) for b, g, r in PALETTE)
    image += b"".join(rows_xor) + b"".join(rows_and)
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return header + entry + image


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make-icon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as f:
        f.write(build_ico())
