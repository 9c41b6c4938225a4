#!/usr/bin/env python3
"""Writes the visual test's small sprite atlas (fixture/fixture/atlas_fixture.png): plain shapes
drawn pixel by pixel, so the picture never depends on a font or a rasterizer."""
import math, os, struct, zlib

W, H = 256, 128
px = bytearray(W * H * 4)


def put(x, y, c):
    i = (y * W + x) * 4
    px[i:i + 4] = bytes(c)


def ball(ox, oy, size, rgb):
    r = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            a = max(0.0, min(1.0, r - d))
            shade = 1.0 - 0.35 * (y / size)
            hi = max(0.0, 1 - math.hypot(x - r * 0.6, y - r * 0.55) / (r * 0.45))
            c = [min(255, int(v * shade + 255 * hi * 0.6)) for v in rgb]
            put(ox + x, oy + y, c + [int(255 * a)])


def panel(ox, oy, size, radius, fill, edge):
    for y in range(size):
        for x in range(size):
            cx = min(max(x + 0.5, radius), size - radius)
            cy = min(max(y + 0.5, radius), size - radius)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            a = max(0.0, min(1.0, radius - d))
            c = edge if d > radius - 4 else fill
            put(ox + x, oy + y, list(c) + [int(255 * a)])


def rect(ox, oy, w, h, rgba):
    for y in range(h):
        for x in range(w):
            put(ox + x, oy + y, rgba)


ball(0, 0, 64, (235, 70, 60))
panel(64, 0, 64, 16, (255, 246, 225), (240, 170, 40))
rect(128, 0, 128, 24, [60, 200, 90, 255])
rect(128, 32, 128, 24, [70, 70, 90, 255])
rect(128, 64, 32, 32, [255, 255, 255, 255])

raw = b"".join(b"\x00" + bytes(px[y * W * 4:(y + 1) * W * 4]) for y in range(H))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture", "fixture", "atlas_fixture.png")
open(out, "wb").write(png)
print(out)
