#!/usr/bin/env python3
"""Draws the game's desktop icon: a sword upright on a dark disc, with sound arcs either side.

Usage: packaging/draw_icon.py OUT.png [SIZE]. Plain Python (zlib), so the icon is made the same everywhere.
"""
import math
import struct
import sys
import zlib


def inside_sword(x, y):
    # Coordinates in units of the icon's size, 0..1, y downwards.
    if 0.47 <= x <= 0.53 and 0.16 <= y <= 0.66:  # blade
        return True
    if y < 0.16 and abs(x - 0.5) <= 0.03 * (y - 0.10) / 0.06 and y >= 0.10:  # point
        return True
    if 0.34 <= x <= 0.66 and 0.66 <= y <= 0.70:  # guard
        return True
    if 0.48 <= x <= 0.52 and 0.70 <= y <= 0.82:  # grip
        return True
    if (x - 0.5) ** 2 + (y - 0.845) ** 2 <= 0.035 ** 2:  # pommel
        return True
    return False


def on_arc(x, y):
    # Three arcs on each side, heard rather than seen.
    dx, dy = x - 0.5, y - 0.42
    r = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(dy, abs(dx)))
    if abs(angle) > 35:
        return False
    return any(abs(r - radius) <= 0.016 for radius in (0.17, 0.25, 0.33))


def pixel(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.48:
        return (0, 0, 0, 0)
    if r > 0.46:
        return (214, 170, 60, 255)  # gold rim
    if inside_sword(x, y):
        return (235, 238, 245, 255)
    if on_arc(x, y):
        return (214, 170, 60, 255)
    return (28, 24, 48, 255)


def draw(size, samples=3):
    rows = []
    for py in range(size):
        row = bytearray([0])  # no filter
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = pixel((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            n = samples * samples
            alpha = acc[3] / n
            colour = [int(acc[i] / acc[3]) if acc[3] else 0 for i in range(3)]
            row += bytes(colour + [int(alpha)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: draw_icon.py OUT.png [SIZE]")
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    with open(sys.argv[1], "wb") as out:
        out.write(png(size, draw(size)))


if __name__ == "__main__":
    main()
