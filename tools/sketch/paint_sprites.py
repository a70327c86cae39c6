#!/usr/bin/env python3
"""Writes assets/sprites.txt: seven shaded balls in two sizes, each marked like a die
with its own number of spots (one to seven). sprites.txt is the source the build reads;
run this again only to start over: python3 tools/sketch/paint_sprites.py"""
import math
import sys

KEYS = {0: ".", 5: "r", 21: "a", 22: "b"}
for i in range(10):
    KEYS[105 + i] = str(i)

# Spot places on a 3x3 grid (column, row), -1..1.
FACES = [
    [(0, 0)],
    [(-1, -1), (1, 1)],
    [(-1, -1), (0, 0), (1, 1)],
    [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
    [(-1, -1), (1, -1), (-1, 0), (0, 0), (1, 0), (-1, 1), (1, 1)],
]


def ball(w, face):
    h = w - 3
    cx, cy = (w - 1) / 2, (h - 1) / 2
    rx, ry = w / 2, h / 2
    img = [[0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            dx, dy = (x - cx) / rx, (y - cy) / ry
            r2 = dx * dx + dy * dy
            if r2 > 1.0:
                continue
            z = math.sqrt(1 - r2)
            light = max(0.0, -0.5 * dx - 0.55 * dy + 0.67 * z)
            shade = 1 - light
            img[y][x] = 105 + max(0, min(9, int(shade * 10.5)))
    step_x, step_y = (4, 3.5) if w == 17 else (4.5, 4)
    for sx, sy in FACES[face]:
        px, py = int(round(cx + sx * step_x - 0.5)), int(round(cy + sy * step_y - 0.5))
        pip = [[5, 5], [21, 22]] if w == 17 else [[5, 5, 21], [21, 22, 22]]
        for dy, row in enumerate(pip):
            for dx, v in enumerate(row):
                img[py + dy][px + dx - (1 if w == 19 else 0)] = v
    return img


def main(path):
    with open(path, "w") as f:
        f.write("# The seven orbiting balls, small (17x14) and large (19x16). One character a\n"
                "# pixel, keyed by the legend; '.' is transparent.\n")
        for index, key in sorted(KEYS.items()):
            f.write("colour %s %d\n" % (key, index))
        for size in (17, 19):
            for i in range(7):
                f.write("\nsprite %d %dx%d\n" % (i, size, size - 3))
                for row in ball(size, i):
                    f.write("".join(KEYS[v] for v in row) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/sprites.txt")
