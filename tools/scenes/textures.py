#!/usr/bin/env python3
"""Writes the HUD textures the game loads by name: textures/handle.png, the joystick knob.
The knob's pixel rectangle is 0.17 x 0.13 of the screen width, so the image has that aspect and
the disc inside it stays round when stretched. Usage: textures.py OUT_DIR. Deterministic."""
import math
import os
import struct
import sys
import zlib


def png_bytes(w, h, rgba):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def knob(w=170, h=130):
    """A white knob with a darker rim and a soft highlight, centred, 0.62 of the height across."""
    px = []
    radius = 0.31 * h
    for j in range(h):
        for i in range(w):
            dx, dy = i + 0.5 - w / 2, j + 0.5 - h / 2
            r = math.hypot(dx, dy) / radius
            a = max(0.0, min(1.0, (1.0 - r) * radius / 1.5))  # anti-aliased edge
            shade = 0.78 if r > 0.84 else 1.0 - 0.12 * max(0.0, dy / radius)
            hl = max(0.0, 1 - math.hypot(dx + radius * 0.3, dy + radius * 0.3) / (radius * 0.45))
            c = min(1.0, shade + 0.2 * hl)
            px += [int(255 * c), int(255 * c), int(255 * min(1.0, c + 0.03)), int(255 * a)]
    return w, h, px


def write(path, data):
    if os.path.exists(path) and open(path, "rb").read() == data:
        return
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: textures.py OUT_DIR")
    out = os.path.join(sys.argv[1], "textures")
    os.makedirs(out, exist_ok=True)
    w, h, px = knob()
    write(os.path.join(out, "handle.png"), png_bytes(w, h, px))


if __name__ == "__main__":
    main()
