#!/usr/bin/env python3
"""Writes the six built-in shapes of the scatter filter: 64 x 64 8-bit bitmaps with the grey
ramp as palette (entry i is grey i), bottom-up rows. The disc is the engine's own built-in
shape, pixel for pixel, so a preset naming it draws what a block without a shape draws."""
import math
import struct
import sys
from pathlib import Path

SIDE = 64


def soft(distance_inside, rim):
    """1 well inside, 0 outside, a linear rim of the given width."""
    if distance_inside >= rim:
        return 1.0
    if distance_inside <= 0:
        return 0.0
    return distance_inside / rim


def disc(x, y):
    centre = SIDE / 2.0
    inner, outer = SIDE * 0.36, SIDE * 0.48
    r = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
    return 1.0 if r <= inner else (0.0 if r >= outer else (outer - r) / (outer - inner))


def ring(x, y):
    r = math.hypot(x + 0.5 - SIDE / 2, y + 0.5 - SIDE / 2)
    return soft(min(r - SIDE * 0.28, SIDE * 0.46 - r), 2.0)


def square(x, y):
    d = SIDE * 0.42 - max(abs(x + 0.5 - SIDE / 2), abs(y + 0.5 - SIDE / 2))
    return soft(d, 1.5)


def diamond(x, y):
    d = SIDE * 0.46 - (abs(x + 0.5 - SIDE / 2) + abs(y + 0.5 - SIDE / 2))
    return soft(d / math.sqrt(2), 1.5)


def star(x, y):
    dx, dy = x + 0.5 - SIDE / 2, SIDE / 2 - (y + 0.5)
    r = math.hypot(dx, dy)
    a = math.atan2(dx, dy)  # 0 points up
    sector = (a % (2 * math.pi / 5)) / (2 * math.pi / 5)  # 0..1 across one point
    edge = SIDE * 0.2 + SIDE * 0.27 * abs(1 - 2 * sector) ** 1.6
    return soft(edge - r, 1.5)


def cross(x, y):
    ax, ay = abs(x + 0.5 - SIDE / 2), abs(y + 0.5 - SIDE / 2)
    arm = SIDE * 0.12
    length = SIDE * 0.46
    d = max(min(arm - ax, length - ay), min(arm - ay, length - ax))
    return soft(d, 1.5)


SHAPES = [("disc", disc), ("ring", ring), ("square", square), ("diamond", diamond),
          ("star", star), ("cross", cross)]


def bitmap(shape):
    row_bytes = (SIDE + 3) // 4 * 4
    rows = []
    for y in range(SIDE):
        row = bytes(int(shape(x, y) * 255.0 + 0.5) for x in range(SIDE))
        rows.append(row + bytes(row_bytes - SIDE))
    pixels = b"".join(reversed(rows))  # bottom-up
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIDE, SIDE, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    return header + info + palette + pixels


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "editors/scatter/data/scatter-shapes")
    folder.mkdir(parents=True, exist_ok=True)
    for name, shape in SHAPES:
        (folder / f"{name}.bmp").write_bytes(bitmap(shape))


if __name__ == "__main__":
    main()
