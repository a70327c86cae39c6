#!/usr/bin/env python3
"""Paints assets/picture.png: the LUNA GROVE night scene (a moon over a grove, the
board's name as a chrome logo, a lantern glowing in the pulsing yellow), with ordered
dithering between the ramps of a 128-entry palette. The PNG is the source the build
reads; this program only makes a fresh one: python3 tools/sketch/paint_picture.py"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from paint_font import G as GLYPHS  # noqa: E402
from pngfile import write_indexed  # noqa: E402

W, H = 320, 159
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def lerp(a, b, t):
    return a + (b - a) * t


def ramp(first, count, c0, c1, gamma=1.0):
    return {first + i: tuple(round(lerp(c0[k], c1[k], (i / (count - 1)) ** gamma)) for k in range(3)) for i in range(count)}


def palette():
    p = {0: (0, 0, 0), 1: (25, 25, 25), 2: (37, 37, 37), 3: (50, 50, 50), 4: (63, 63, 63), 5: (63, 0, 0), 6: (63, 63, 0)}
    p.update(ramp(7, 14, (1, 1, 7), (13, 8, 25)))            # sky, zenith to horizon
    p[21] = (34, 4, 2)                                         # die spots: dark red
    p[22] = (5, 4, 14)                                         # and night blue
    p.update(ramp(23, 18, (20, 22, 31), (63, 62, 52)))        # moon
    p.update(ramp(41, 16, (6, 5, 17), (34, 36, 50), 1.2))     # moon glow
    p.update(ramp(57, 10, (0, 2, 2), (5, 14, 12)))            # foliage in shadow
    p.update(ramp(67, 10, (6, 17, 17), (30, 46, 40)))         # foliage in moonlight
    chrome = [(10, 3, 24), (14, 6, 32), (18, 12, 40), (16, 22, 48), (14, 32, 54), (18, 42, 58), (28, 50, 61),
              (40, 56, 62), (52, 60, 63), (60, 63, 63), (40, 14, 40), (52, 24, 46), (60, 40, 54), (63, 54, 60)]
    for i, c in enumerate(chrome):
        p[77 + i] = c                                          # logo chrome: 77-86 cold, 87-90 warm rim
    p.update(ramp(91, 8, (16, 8, 10), (63, 52, 14)))          # lantern light
    p.update(ramp(99, 6, (3, 2, 2), (20, 13, 8)))             # bark and iron
    for i in range(10):                                        # sprite ramp: yellow to orange
        p[105 + i] = (63, round(63 - 41 * i / 9), round(3 * i / 9))
    for i, g in enumerate([63, 58, 53, 47, 42, 37, 32, 26, 21, 16, 10, 5, 0]):
        p[115 + i] = (63, g, 0)                                # wave scroll: yellow to red
    return [p.get(i, (0, 0, 0)) for i in range(256)]


class Canvas:
    def __init__(self):
        self.px = [[0] * W for _ in range(H)]

    def dither(self, x, y, first, count, t):
        """Index in a ramp of count entries for a brightness t in 0..1, ordered-dithered."""
        v = max(0.0, min(1.0, t)) * (count - 1) + (BAYER[y & 3][x & 3] + 0.5) / 16 - 0.5
        return first + max(0, min(count - 1, int(round(v))))

    def set(self, x, y, v):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = v


def paint_sky(c, moon):
    mx, my, mr = moon
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - mx, (y - my) * 1.1)
            glow = max(0.0, 1 - (d - mr) / 70) if d > mr else 1.0
            glow = glow ** 2.2
            sky = (y / 125) ** 0.9
            if glow > 0.12:
                c.px[y][x] = c.dither(x, y, 41, 16, glow * 0.95 + sky * 0.15)
            else:
                c.px[y][x] = c.dither(x, y, 7, 14, sky)


def paint_moon(c, moon, rng):
    mx, my, mr = moon
    craters = [(mx - 8, my - 6, 6), (mx + 9, my + 5, 8), (mx - 2, my + 12, 4), (mx + 12, my - 11, 3), (mx - 14, my + 6, 4)]
    for y in range(my - mr - 1, my + mr + 2):
        for x in range(mx - mr - 1, mx + mr + 2):
            dx, dy = (x - mx) / mr, (y - my) / mr
            r2 = dx * dx + dy * dy
            if r2 > 1:
                continue
            z = math.sqrt(1 - r2)
            light = 0.35 + 0.65 * max(0.0, (0.45 * dx - 0.35 * dy + 0.82 * z))
            for cx, cy, cr in craters:
                e = math.hypot(x - cx, y - cy) / cr
                if e < 1:
                    light -= 0.22 * (1 - e * e) - (0.08 if e > 0.75 else 0)
            light *= 0.82 + 0.18 * z
            c.set(x, y, c.dither(x, y, 23, 18, light))


def paint_stars(c, rng, keep_out):
    for _ in range(170):
        x, y = rng.randrange(W), rng.randrange(100)
        if any(k(x, y) for k in keep_out) or c.px[y][x] >= 41:
            continue
        c.set(x, y, rng.choice([1, 1, 2, 2, 3]))
    for x, y in [(118, 46), (34, 58), (296, 92), (206, 16), (72, 84), (140, 70)]:
        c.set(x, y, 4)
        for dx, dy in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
            c.set(x + dx, y + dy, 2)


def text_cells(text, scale, spacing):
    """(x, y) design pixels of the text in the scrollers' glyph shapes, at a scale."""
    cells, x = set(), 0
    for ch in text:
        if ch == " ":
            x += 4 * scale
            continue
        rows = GLYPHS[ch]
        for gy, row in enumerate(rows[:7]):
            for gx, v in enumerate(row):
                if v == "#":
                    for sy in range(scale):
                        for sx in range(scale):
                            cells.add((x + gx * scale + sx, gy * scale + sy))
        x += len(rows[0]) * scale + spacing
    return cells, x - spacing


def paint_logo(c, text, left, top, scale, spacing, bright):
    cells, width = text_cells(text, scale, spacing)
    height = 7 * scale
    pts = {(left + x, top + y) for x, y in cells}
    for x, y in pts:                       # drop shadow
        for d in (1, 2, 3):
            if (x + d, y + d) not in pts:
                c.set(x + d, y + d, 22 if d < 3 else 7)
    for x, y in pts:                       # outline
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in pts:
                    c.set(x + dx, y + dy, 22)
    for x, y in pts:                       # chrome: bright sky above the horizon line, warm ground below
        t = (y - top) / (height - 1)
        if t < 0.52:
            v = 1 - t / 0.52 * 0.85
            c.set(x, y, c.dither(x, y, 77, 10, v * bright))
        else:
            v = (t - 0.52) / 0.48
            c.set(x, y, c.dither(x, y, 87, 4, 0.15 + v * 0.85))
    for x, y in pts:                       # highlight on the top edges
        if (x, y - 1) not in pts and (x + 1, y - 1) not in pts:
            c.set(x, y, 86)
    return width


def hills(x):
    return 108 + 5 * math.sin(x / 27.0) + 3 * math.sin(x / 11.0 + 1.3) + 2 * math.sin(x / 5.0)


def paint_far_hills(c):
    for x in range(W):
        top = int(hills(x))
        for y in range(top, H):
            lit = 0.55 - (y - top) / 40
            c.px[y][x] = c.dither(x, y, 67, 10, lit * 0.45) if lit > 0.25 else c.dither(x, y, 57, 10, 0.6 + lit)


def pine(c, cx, base, height, width, moon_x):
    tiers = max(3, height // 9)
    for y in range(base - height, base + 1):
        t = (y - (base - height)) / height
        tier_t = (t * tiers) % 1.0
        half = width * (0.15 + 0.85 * t) * (0.55 + 0.45 * tier_t) / 2
        for x in range(int(cx - half), int(cx + half) + 1):
            side = (x - cx) / max(1.0, half)
            lit = 0.5 + 0.5 * side * (1 if moon_x > cx else -1)
            edge = side > 0.55 if moon_x > cx else side < -0.55
            if edge and tier_t > 0.35:
                c.set(x, y, c.dither(x, y, 67, 10, 0.15 + 0.5 * lit * (1 - t * 0.6)))
            else:
                c.set(x, y, c.dither(x, y, 57, 10, 0.15 + 0.55 * lit * (1 - t)))
    for y in range(base - 2, base + 6):
        c.set(int(cx), y, 100)


def oak(c, cx, cy, r, moon):
    mx, my, _ = moon
    for y in range(int(cy - r), int(cy + r) + 1):
        for x in range(int(cx - r * 1.3), int(cx + r * 1.3) + 1):
            dx, dy = (x - cx) / (r * 1.3), (y - cy) / r
            bump = 0.12 * math.sin(x * 0.9) * math.cos(y * 0.7)
            if dx * dx + dy * dy > 1 + bump:
                continue
            lx, ly = mx - cx, my - cy
            n = math.hypot(lx, ly)
            lit = max(0.0, (dx * lx + dy * ly) / n)
            if lit > 0.55:
                c.set(x, y, c.dither(x, y, 67, 10, (lit - 0.5) * 1.1))
            else:
                c.set(x, y, c.dither(x, y, 57, 10, 0.2 + lit * 0.9))


def paint_grove(c, rng, moon):
    for cx, h, w in [(20, 46, 22), (46, 36, 18), (94, 40, 20), (122, 30, 16), (214, 38, 20), (238, 48, 24),
                     (268, 34, 18), (300, 44, 22)]:
        pine(c, cx, 128, h, w, moon[0])
    for cx, cy, r in [(70, 118, 14), (190, 116, 15), (284, 122, 12)]:
        oak(c, cx, cy, r, moon)


def paint_lantern_tree(c, moon):
    # The old tree in the middle of the grove; its long branch holds the lantern.
    for y in range(52, 132):
        w = 3 + (y - 52) // 14
        for x in range(150 - w, 150 + w + 1):
            c.set(x, y, 99 + (2 if x > 150 + w // 2 else 0))
    for x in range(150, 176):                      # branch, thinning to the right
        y = int(52 - (x - 150) * 0.12 + 0.004 * (x - 150) ** 2)
        for t in range(3 - (x - 150) // 14):
            c.set(x, y + t, 100 if t == 0 else 99)
    oak(c, 142, 62, 12, moon)
    oak(c, 126, 76, 9, moon)


def paint_lantern(c):
    cx, top = 171, 56
    for y in range(49, top):                       # cord
        c.set(cx, y, 103)
    glow = {}
    for y in range(top - 18, top + 40):            # warm light on everything around it
        for x in range(cx - 30, cx + 31):
            d = math.hypot(x - cx, (y - top - 11) * 1.15)
            g = max(0.0, 1 - d / 30) ** 1.6
            if g > 0.08 and 0 <= y < H:
                glow[(x, y)] = g
    for (x, y), g in glow.items():
        base = c.px[y][x]
        if 57 <= base <= 76 or 99 <= base <= 104 or base < 41:
            if g > 0.18 + (BAYER[y & 3][x & 3] / 16) * 0.25:
                c.set(x, y, c.dither(x, y, 91, 8, g * 0.85))
    for x in range(cx - 9, cx + 10):               # cap
        c.set(x, top, 103)
        if abs(x - cx) < 6:
            c.set(x, top - 1, 102)
    c.set(cx, top - 2, 103)
    for y in range(top + 1, top + 21):             # glass panes in the pulsing yellow
        for x in range(cx - 9, cx + 10):
            c.set(x, y, 6)
    for y in range(top + 1, top + 21):
        c.set(cx - 9, y, 103)
        c.set(cx + 9, y, 103)
        c.set(cx, y, 102)
    for x in range(cx - 9, cx + 10):
        c.set(x, top + 10, 102)
    for x in range(cx - 8, cx + 9):                # base
        c.set(x, top + 21, 103)
        if abs(x - cx) < 6:
            c.set(x, top + 22, 101)


def paint_foreground(c, rng):
    for x in range(W):
        top = int(134 + 4 * math.sin(x / 17.0 + 0.4) + 3 * math.sin(x / 6.3))
        for y in range(top, H):
            c.px[y][x] = c.dither(x, y, 57, 10, 0.32 - (y - top) / 50)
    for x, y in [(36, 140), (88, 131), (126, 146), (203, 137), (252, 143), (292, 133), (61, 150), (232, 152)]:
        c.set(x, y, 115)                           # fireflies
        for dx, dy in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
            c.set(x + dx, y + dy, 118)


def paint_pond(c, moon):
    """A still pond at the grove's edge with the moon's light broken into ripples."""
    mx = moon[0]
    for y in range(140, H):
        depth = (y - 140) / (H - 140)
        half = 58 - 20 * abs(depth - 0.45) ** 1.4 * 2
        for x in range(int(mx - half - 24), int(mx + half - 24)):
            if not 0 <= x < W:
                continue
            ripple = math.sin(x * 0.55 + y * 1.7) * 0.5 + math.sin(x * 0.21 - y * 0.9) * 0.5
            d = abs(x - (mx - 6)) / (8 + 26 * depth)
            shine = max(0.0, 1 - d) * (0.6 + 0.4 * ripple)
            if shine > 0.45 and (y % 2 == 0 or shine > 0.7):
                c.set(x, y, c.dither(x, y, 23, 18, 0.25 + shine * 0.7))
            else:
                c.set(x, y, c.dither(x, y, 7, 14, 0.55 + 0.35 * depth + 0.1 * ripple))


def paint_grass(c, rng):
    for x in range(0, W, 2):
        top = int(134 + 4 * math.sin(x / 17.0 + 0.4) + 3 * math.sin(x / 6.3))
        blade = rng.randrange(2, 6)
        lean = rng.choice([-1, 0, 1])
        for k in range(blade):
            c.set(x + (lean if k > blade // 2 else 0), top - k, 67 if k == blade - 1 and rng.random() < 0.5 else 59)


def paint():
    rng = random.Random(1994)
    c = Canvas()
    moon = (262, 40, 24)
    paint_sky(c, moon)
    logo_box = (10, 8, 205, 54)
    paint_stars(c, rng, [lambda x, y: logo_box[0] <= x <= logo_box[2] and logo_box[1] <= y <= logo_box[3]])
    paint_moon(c, moon, rng)
    width = paint_logo(c, "LUNA GROVE", 14, 10, 3, 4, 1.0)
    paint_logo(c, "BBS", 14 + width - 56, 36, 2, 4, 0.9)
    paint_far_hills(c)
    paint_grove(c, rng, moon)
    paint_lantern_tree(c, moon)
    paint_lantern(c)
    paint_foreground(c, rng)
    paint_pond(c, moon)
    paint_grass(c, rng)
    return c.px


def main(path):
    write_indexed(path, W, H, paint(), palette())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/picture.png")
