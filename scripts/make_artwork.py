#!/usr/bin/env python3
"""Draws the plug-in's icon and logo artwork as PNGs (pure Python, no imaging library).

The artwork is two interlocked rings - two clocks in step - with a beat dot. Run it again only
to change the artwork; its output is committed under resources/.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources")


def write_png(path, size, pixels):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            raw.extend(pixels[y * size + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def over(dst, src):
    sr, sg, sb, sa = src
    dr, dg, db, da = dst
    a = sa + da * (1 - sa)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda s, d: (s * sa + d * da * (1 - sa)) / a
    return (mix(sr, dr), mix(sg, dg), mix(sb, db), a)


def rounded_box_cover(u, v, radius):
    # u, v in [0, 1]; distance outside a rounded square.
    dx = max(abs(u - 0.5) - (0.5 - radius), 0.0)
    dy = max(abs(v - 0.5) - (0.5 - radius), 0.0)
    return math.hypot(dx, dy) <= radius


def shade(u, v, with_background):
    colour = (0.0, 0.0, 0.0, 0.0)
    if with_background and rounded_box_cover(u, v, 0.18):
        t = v
        top = (0x80 / 255, 0x00 / 255, 0x80 / 255)
        bottom = (0x40 / 255, 0x00 / 255, 0x48 / 255)
        colour = tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3)) + (1.0,)

    ring_radius, ring_width = 0.2, 0.06
    for cx, cy, tint in ((0.38, 0.5, (1.0, 1.0, 1.0)), (0.62, 0.5, (0.55, 0.95, 0.6))):
        d = abs(math.hypot(u - cx, v - cy) - ring_radius)
        if d <= ring_width / 2:
            colour = over(colour, tint + (1.0,))

    if math.hypot(u - 0.5, v - 0.5) <= 0.05:
        colour = over(colour, (1.0, 1.0, 1.0, 1.0))
    return colour


def render(size, with_background, samples=4):
    pixels = []
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / size
                    r, g, b, a = shade(u, v, with_background)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            a = acc[3] / n
            if a > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0.0, 0.0, 0.0]
            pixels.append(bytes(int(round(c * 255)) for c in rgb + [a]))
    return pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (16, 32, 48, 256):
        write_png(os.path.join(OUT, "icon%d.png" % size), size, render(size, True, 4 if size < 256 else 2))
    write_png(os.path.join(OUT, "logo.png"), 60, render(60, False))


if __name__ == "__main__":
    main()
