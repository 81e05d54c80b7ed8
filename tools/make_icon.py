#!/usr/bin/env python3
"""Writes the game's icon as a PNG: a stylised aircraft over a sky disc. Usage: make_icon.py SIZE OUT."""
import math
import struct
import sys
import zlib


def png(path, w, h, rgba):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def inside_plane(x, y):
    # Fuselage, wings and tail in unit coordinates (-1..1), nose up.
    if abs(x) < 0.09 and -0.75 < y < 0.8:
        return True
    if abs(y - 0.1) < 0.11 - abs(x) * 0.05 and abs(x) < 0.78:
        return True
    if abs(y + 0.62) < 0.07 and abs(x) < 0.3:
        return True
    return False


def main():
    size, out = int(sys.argv[1]), sys.argv[2]
    px = []
    for j in range(size):
        for i in range(size):
            x = (i + 0.5) / size * 2 - 1
            y = 1 - (j + 0.5) / size * 2
            r = math.hypot(x, y)
            if r > 0.96:
                px += [0, 0, 0, 0]
                continue
            t = (y + 1) / 2
            col = [int(60 + 120 * t), int(120 + 100 * t), int(200 + 40 * t), 255]
            if y < -0.45:
                col = [70, 150, 80, 255]
            if inside_plane(x * 1.15, y * 1.15):
                col = [245, 245, 250, 255]
            if r > 0.9:
                col = [30, 50, 90, 255]
            px += col
    png(out, size, size, px)


if __name__ == "__main__":
    main()
