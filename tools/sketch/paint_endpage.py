#!/usr/bin/env python3
"""Writes assets/endpage.txt and assets/endpage_colours.txt, the EndPage as two grids of
80x24: characters (UTF-8, code page 437 shapes) and colour keys. The grids are the
source the build reads; run this again only to start over:
python3 tools/sketch/paint_endpage.py"""
import math
import os
import sys

W, H = 80, 24
# Colour keys: one character for each attribute used.
KEYS = {0x01: "b", 0x02: "g", 0x04: "r", 0x05: "m", 0x07: "w", 0x09: "B", 0x0A: "G", 0x0B: "c", 0x0C: "R",
        0x0D: "M", 0x0E: "Y", 0x0F: "W", 0x11: "u", 0x19: "U", 0x4B: "k", 0x84: "z", 0x8C: "x", 0x8F: "Z",
        0xC0: "q"}


class Page:
    def __init__(self):
        self.ch = [[" "] * W for _ in range(H)]
        self.at = [[0x07] * W for _ in range(H)]

    def put(self, r, c, text, attr):
        for i, t in enumerate(text):
            if 0 <= c + i < W:
                self.ch[r][c + i] = t
                self.at[r][c + i] = attr(i, t) if callable(attr) else attr

    def centre(self, r, text, attr):
        self.put(r, (W - len(text)) // 2, text, attr)


def title_row(p):
    for c in range(W):
        if c % 2:
            p.put(0, c, "█", 0xC0)
        else:
            p.put(0, c, "►" if c < 40 else "◄", 0x8C)
    c, letter = 25, 0
    for ch in "LUNA GROVE BBS":
        p.put(0, c, "·", 0x8C)
        colour = 0x8C if ch == " " else (0x0E if letter % 2 == 0 else 0x0A)
        if ch != " ":
            letter += 1
        p.put(0, c + 1, ch, colour)
        c += 2
    p.put(0, c, "·", 0x8C)


def call_row(p):
    rule = "────┬───────┬────"
    p.put(1, 0, rule, lambda i, t: 0x0C if t == "┬" else 0x04)
    p.put(1, 63, rule, lambda i, t: 0x0C if t == "┬" else 0x04)
    p.put(1, 22, "░" * 5, 0x01)
    p.put(1, 52, "░" * 6, 0x01)
    p.put(1, 27, " DIAL " + "@" * 15 + " 8N1", lambda i, t: 0x0B if t.isdigit() else 0x09)


def emblem(p):
    """A crescent moon beside three pines, in blocks and shades of blue (rows 5 to 12).
    Shapes are drawn on half rows, which are about as tall as a cell is wide."""
    def inside(x, y):
        if math.hypot(x - 27, y - 7.5) < 7.2 and math.hypot(x - 30.5, y - 5.8) > 6.2:
            return "moon"
        for tx, top, half in [(41.5, 1.0, 4.6), (48.5, 4.0, 3.6), (55.0, 2.5, 4.2)]:
            if top <= y <= 14.5:
                t = (y - top) / (14.5 - top)
                tier = ((y - top) % 4) / 4
                if abs(x - tx) <= 0.6 + half * t * (0.3 + 0.7 * tier):
                    return "tree"
        if y >= 14.5 and 36 <= x <= 61:
            return "ground"
        return None

    for r in range(5, 13):
        for c in range(17, 64):
            top = inside(c + 0.5, (r - 5) * 2 + 0.5)
            bottom = inside(c + 0.5, (r - 5) * 2 + 1.5)
            if top is None and bottom is None:
                d = math.hypot(c + 0.5 - 27, (r - 5) * 2 + 1 - 7.5)
                if 7.2 <= d < 8.6 and c < 29:
                    p.put(r, c, "░", 0x01)
                continue
            kind = top or bottom
            ch = "█" if top and bottom else ("▀" if top else "▄")
            if kind == "moon":
                colour = 0x09 if c < 25 else 0x19
                if ch == "█" and c >= 25:
                    ch = "▓"
            elif kind == "tree":
                lit = inside(c - 0.5, (r - 5) * 2 + 1.5) != "tree"    # the side facing the moon
                colour = 0x09 if lit else 0x01
            else:
                ch, colour = ("▒" if c % 2 else "░"), (0x11 if c % 3 == 0 else 0x01)
            p.put(r, c, ch, colour)


def ornaments(p):
    left = ["┌──·──┬───·", "│     └──┐ ", "├──·     │ ", "·        ├──·", "┌────┐   │ ", "│ ·  ├───┘ ",
            "│    │     ", "└──┬─┘  ·  ", "   │    ┌─·", "·──┴────┤  ", "        │  ", "   ·────┘  ",
            "          ", "┌───·     ", "│         ", "└───────·  "]
    for i, text in enumerate(left):
        r = 2 + i
        if r > 15:
            break
        colour = 0x0A if 6 <= r <= 11 else 0x04
        bright = 0x02 if 6 <= r <= 11 else 0x0C
        p.put(r, 2, text, lambda k, t: 0x0F if t == "·" and k == len(text.rstrip()) - 1 else (bright if t in "┬┴├┤┌┐└┘" else colour))
        mirrored = text.rstrip()[::-1].translate(str.maketrans("┌┐└┘├┤", "┐┌┘└┤├"))
        p.put(r, 78 - len(mirrored), mirrored, lambda k, t: 0x0F if t == "·" and k == 0 else (bright if t in "┬┴├┤┌┐└┘" else colour))


def bars(p):
    bar = "▐█▓▒░" + "░" * 6 + "▒▓███▓▒" + "░" * 10 + "▒▓███▓▒" + "░" * 6 + "░▒▓█▌"
    start = (W - len(bar)) // 2
    for r in (16, 18):
        p.put(r, start, bar, lambda i, t: 0x4B if t == "░" else 0x0B)
    for c, ch in [(19, "▐"), (20, "▌"), (41, "█"), (59, "▐"), (60, "▌")]:
        p.put(17, c, ch, 0x0B)


def rule_row(p, r, heading_left, heading_right, junction):
    for c in range(W):
        ch = "═" if (c // 4) % 3 == 1 or heading_left is None else "─"
        if c in (2, 3, 76, 78):
            ch = " "
        p.put(r, c, ch, 0x04)
    p.put(r, 0, "·", 0x04)
    p.put(r, 79, "·", 0x04)
    p.put(r, 45, junction, 0x04)
    p.put(r, 77, " ", 0x84)
    if heading_left:
        p.put(r, 14, " " + heading_left + " ", 0x0C)
        p.put(r, 53, " " + heading_right + " ", 0x0C)


def credits(p):
    lines = [("Wren Alder", "as", "quietFERN", "Code"),
             ("Tomas Reyl", "as", "mothLAMP", "Graphics"),
             ("Ida Marsh", "as", "sableNOTE", "Music")]
    for i, (name, link, handle, role) in enumerate(lines):
        r, c = 20 + i, 1
        p.put(r, c, name, lambda k, t, n=name: 0x0D if k == 0 or n[k - 1] == " " else 0x05)
        p.put(r, 13, link, 0x01)
        p.put(r, 17, handle, lambda k, t: 0x0F if t.isupper() else 0x0E)
        p.put(r, 28, "/", 0x07)
        p.put(r, 30, role, lambda k, t: 0x0F if k == 0 else 0x0B)
        p.put(r, 45, "║", 0x04)
    greets = ["Lantern Wardens * Fernlight Crew", "Owlbyte * the Tidepool Sysops", "Brass Heron * Sleepy Comet"]
    for i, text in enumerate(greets):
        r = 20 + i
        for c in range(46, W):
            p.put(r, c, " ", 0x0F)
        p.put(r, 47, text, lambda k, t: 0x0A if t.isupper() else (0x0F if t == " " else 0x02))
    for r, c in [(20, 79), (21, 78), (22, 79)]:
        p.put(r, c, " ", 0x8F)


def main(folder):
    p = Page()
    title_row(p)
    call_row(p)
    for r, word in [(2, "ENTER"), (3, "THE"), (4, "GROVE")]:
        p.centre(r, word, 0x09)
    emblem(p)
    p.centre(13, "HOLLOWMERE", 0x01)
    p.centre(14, "1995", 0x01)
    ornaments(p)
    bars(p)
    rule_row(p, 19, "THE CREW:", "GREETINGS:", "╦")
    credits(p)
    rule_row(p, 23, None, None, "╩")
    with open(os.path.join(folder, "endpage.txt"), "w", encoding="utf-8") as f:
        for row in p.ch:
            f.write("".join(row) + "\n")
    with open(os.path.join(folder, "endpage_colours.txt"), "w") as f:
        f.write("# Attributes of the EndPage's cells, one key a cell (see the legend). The call\n"
                "# row's number field takes its colours from the digits it gets.\n")
        for attr, key in sorted(KEYS.items()):
            f.write("colour %s %02X\n" % (key, attr))
        for row in p.at:
            f.write("".join(KEYS[a] for a in row) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets")
