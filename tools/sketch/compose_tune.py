#!/usr/bin/env python3
"""Composes the LUNA GROVE theme and writes it as assets/tune.txt, the score text that
the build compiles into the embedded RAD module. The score is the source; this program
only makes a fresh one: python3 tools/sketch/compose_tune.py /tmp/tune.txt, then
lunagrove_rad module /tmp/tune.txt /tmp/tune.rad && lunagrove_rad text /tmp/tune.rad >
assets/tune.txt puts it in the tool's own layout (the form the round-trip test expects).

Speed 4 (80 ms a line), eight lines a beat, two bars of four beats a pattern, in A
minor. Channels: 0 kick, 1 snare and swells, 2 hats, 3 bass, 4 lead, 5-7 chords,
8 bells and arpeggios. The order list plays an intro, the theme, a break and the theme
again once, then loops from the theme through a jump marker."""
import sys

KICK, SNARE, HAT, BASS, LEAD, PAD1, PAD2, PAD3, BELL = range(9)
PADS = (PAD1, PAD2, PAD3)

# Register bytes: c23 m20 c43 m40 c63 m60 c83 m80 C0 cE3 mE0.
INSTRUMENTS = {
    1: [0x00, 0x00, 0x00, 0x10, 0xF7, 0xFA, 0xF7, 0xFA, 0x00, 0x00, 0x00],   # kick: low sine, click
    2: [0x02, 0x0E, 0x00, 0x00, 0xF8, 0xF7, 0xF8, 0xF7, 0x0E, 0x00, 0x00],   # snare: noise by feedback
    3: [0x0C, 0x0F, 0x00, 0x00, 0xF8, 0xF8, 0xF8, 0xF8, 0x0E, 0x00, 0x00],   # closed hat
    4: [0x0C, 0x0F, 0x02, 0x00, 0xF7, 0xF7, 0xF7, 0xF7, 0x0E, 0x00, 0x00],   # open hat
    5: [0x20, 0x21, 0x00, 0x14, 0xF4, 0xF3, 0x26, 0x36, 0x06, 0x00, 0x00],   # bass, an octave down
    6: [0x62, 0x22, 0x04, 0x1C, 0xF2, 0xF3, 0x14, 0x14, 0x0A, 0x00, 0x01],   # lead, an octave up
    7: [0x62, 0x24, 0x00, 0x2C, 0x84, 0x74, 0x14, 0x14, 0x04, 0x00, 0x00],   # soft flute lead
    8: [0x61, 0x21, 0x06, 0x1E, 0x63, 0x62, 0x13, 0x13, 0x08, 0x00, 0x01],   # warm pad
    9: [0x01, 0x11, 0x02, 0x23, 0xF3, 0xF5, 0xF4, 0xF5, 0x02, 0x00, 0x00],   # electric piano stab
    10: [0x02, 0x07, 0x04, 0x1C, 0xF2, 0xF4, 0xF3, 0xF4, 0x04, 0x00, 0x00],  # glass bell
    11: [0x02, 0x02, 0x04, 0x18, 0xF6, 0xF8, 0xF6, 0xF8, 0x0C, 0x00, 0x00],  # pluck
    12: [0x2C, 0x2F, 0x00, 0x00, 0x35, 0xF3, 0x06, 0x06, 0x0E, 0x00, 0x00],  # noise swell
    13: [0x21, 0x22, 0x04, 0x28, 0x42, 0x52, 0x12, 0x12, 0x0A, 0x00, 0x02],  # drone pad
    17: [0x0D, 0x0F, 0x00, 0x00, 0xF5, 0xF4, 0xF5, 0xF4, 0x0E, 0x00, 0x00],  # crash
}

ORDER = [0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 12, 13, 14, 20, 21, ">4"]

# name: (bass root, chord tones for the three pad channels, arpeggio tones)
CHORDS = {
    "Am": (45, [57, 60, 64], [64, 69, 72, 69]),
    "Am9": (45, [59, 60, 64], [64, 71, 72, 69]),
    "F": (53, [57, 60, 65], [65, 69, 72, 69]),
    "Fmaj7": (53, [57, 60, 64], [64, 65, 69, 72]),
    "C": (48, [55, 60, 64], [64, 67, 72, 67]),
    "Cmaj7": (48, [59, 64, 67], [64, 67, 71, 72]),
    "G": (43, [55, 59, 62], [62, 67, 71, 67]),
    "G6": (43, [55, 59, 64], [62, 64, 67, 71]),
    "Dm": (50, [57, 62, 65], [62, 65, 69, 74]),
    "Dm7": (50, [57, 60, 65], [62, 65, 69, 72]),
    "E": (52, [56, 59, 64], [64, 68, 71, 68]),
    "Em": (52, [55, 59, 64], [64, 67, 71, 67]),
    "Bb": (46, [58, 62, 65], [62, 65, 70, 65]),
}

OFF = "off"


class Pattern:
    def __init__(self):
        self.cells = [[None] * 9 for _ in range(64)]

    def put(self, line, ch, note=None, inst=None, fx=None):
        """note: MIDI number, OFF or None; fx: (letter, parameter) or None."""
        if 0 <= line < 64:
            self.cells[line][ch] = (note, inst, fx)

    def play(self, ch, inst, notes):
        """notes: (line, MIDI, length[, fx]); a key-off follows a note whose end is free.
        Tone portamento only moves on lines that ask for it, so a glide is carried on
        the following lines until it has arrived."""
        previous = None
        for n in notes:
            line, midi, length = n[:3]
            fx = n[3] if len(n) > 3 else None
            self.put(line, ch, midi, inst, fx)
            if fx and fx[0] == "3" and previous is not None:
                self.glide(ch, line, previous, midi, fx[1], length)
            previous = midi
        for n in notes:
            end = n[0] + n[2]
            if end < 64 and self.cells[end][ch] is None:
                self.put(end, ch, OFF)

    def glide(self, ch, line, start, target, speed, length):
        per_line = 4 * speed
        lines = -(-abs(pitch(target) - pitch(start)) // per_line)
        if lines > length:
            raise SystemExit("a glide on channel %d at line %d needs %d lines" % (ch, line, lines))
        for k in range(1, lines):
            if self.cells[line + k][ch] is None:
                self.put(line + k, ch, None, None, ("3", speed))


# ---------------------------------------------------------------- parts


def drums(p, kick=(0, 16, 22), kick2=(0, 10, 16, 26), snare=True, hats="eighths", ghost=True):
    for bar in (0, 32):
        for k in (kick if bar == 0 else kick2):
            p.put(bar + k, KICK, 49, 1, ("2", 24))
        if snare:
            p.put(bar + 8, SNARE, 62, 2, ("C", 48))
            p.put(bar + 24, SNARE, 62, 2, ("C", 50))
            if ghost:
                p.put(bar + 30, SNARE, 62, 2, ("C", 22))
        if hats == "eighths":
            for l in range(0, 32, 4):
                if l == 28:
                    p.put(bar + l, HAT, 69, 4, ("C", 34))
                else:
                    p.put(bar + l, HAT, 69, 3, ("C", 52 if l % 8 == 0 else 40))
        elif hats == "sixteenths":
            for l in range(0, 32, 2):
                p.put(bar + l, HAT, 69, 3, ("C", 52 if l % 8 == 0 else (42 if l % 4 == 0 else 32)))
        elif hats == "soft":
            for l in range(4, 32, 8):
                p.put(bar + l, HAT, 69, 3, ("C", 34))


def snare_fill(p, start=48, end=64):
    for i, l in enumerate(range(start, end, 2)):
        p.put(l, SNARE, 62, 2, ("C", min(60, 20 + i * 5)))


def crash(p, line=0):
    p.put(line, SNARE, 57, 17, ("C", 46))


def bass_groove(p, chord_names, answer=None):
    """An eighth-note groove on the root; answer: MIDI notes for the fill that answers the
    lead in the second bar (lines 40 to 47, two lines each)."""
    for bar, name in zip((0, 32), chord_names):
        r = CHORDS[name][0]
        notes = [(bar + 0, r, 5), (bar + 6, r, 2), (bar + 8, r + 12, 3), (bar + 12, r, 3),
                 (bar + 16, r, 5), (bar + 22, r + 7, 2), (bar + 24, r + 12, 3), (bar + 28, r + 10 if r + 10 <= 67 else r + 7, 3)]
        if bar == 32 and answer:
            notes = [n for n in notes if not 40 <= n[0] < 48]
            notes += [(40 + 2 * i, m, 2) for i, m in enumerate(answer)]
            notes.sort()
        p.play(BASS, 5, notes)


def bass_long(p, chord_names, glide=False):
    for bar, name in zip((0, 32), chord_names):
        r = CHORDS[name][0]
        p.play(BASS, 5, [(bar, r, 30)])
        if glide and bar == 32:
            # the root slides to the next bar's with tone portamento
            pass


def pads(p, chord_names, inst=8, volume=40, stabs=False):
    for bar, name in zip((0, 32), chord_names):
        tones = CHORDS[name][1]
        for ch, m in zip(PADS, tones):
            if stabs:
                p.play(ch, 9, [(bar + 0, m, 3, ("C", volume)), (bar + 6, m, 2, ("C", volume - 8)),
                               (bar + 12, m, 4, ("C", volume)), (bar + 20, m, 2, ("C", volume - 8)),
                               (bar + 24, m, 5, ("C", volume))])
            else:
                p.put(bar, ch, m, inst, ("C", volume))
                if bar == 32 or chord_names[0] == chord_names[1]:
                    pass
    if not stabs and chord_names[1] != chord_names[0]:
        pass


def swell_pads(p, chord_names, inst=13, start=8, lines=24):
    for bar, name in zip((0, 32), chord_names):
        for ch, m in zip(PADS, CHORDS[name][1]):
            p.put(bar, ch, m, inst, ("C", start if bar == 0 else 40))
    for l in range(2, lines, 2):
        for ch in PADS:
            p.put(l, ch, None, None, ("A", 51))


def arpeggio(p, chord_names, inst=11, volume=30, step=2, from_line=0, to_line=64):
    for bar, name in zip((0, 32), chord_names):
        tones = CHORDS[name][2]
        for i, l in enumerate(range(bar, bar + 32, step)):
            if from_line <= l < to_line:
                p.put(l, BELL, tones[i % 4], inst, ("C", volume + (6 if i % 4 == 0 else 0)))


def lead(p, notes, inst=6):
    p.play(LEAD, inst, notes)


# ---------------------------------------------------------------- the song


def song():
    pats = {n: Pattern() for n in [0, 1] + list(range(6, 22))}

    p = pats[0]                                      # intro: drone swells, bells wake
    swell_pads(p, ["Am9", "Fmaj7"])
    bass_long(p, ["Am9", "Fmaj7"])
    drums(p, kick=(), kick2=(), snare=False, hats="soft")
    for l in range(0, 32):
        p.cells[l][HAT] = None
    arpeggio(p, ["Am9", "Fmaj7"], inst=10, volume=22, step=4, from_line=32)
    p.put(40, SNARE, 57, 12, ("C", 4))
    for l in range(44, 64, 4):
        p.put(l, SNARE, None, None, ("A", 51))

    p = pats[1]                                      # intro: bass and soft hats enter
    swell_pads(p, ["Am9", "G6"], lines=0)
    p.put(0, SNARE, OFF)
    bass_long(p, ["Am9", "G6"])
    arpeggio(p, ["Am9", "G6"], inst=10, volume=26, step=2)
    drums(p, kick=(), kick2=(), snare=False, hats="soft")
    snare_fill(p, 56)

    p = pats[6]                                      # build: kick and groove, a first motif
    crash(p)
    pads(p, ["Fmaj7", "G"], inst=8, volume=36)
    bass_groove(p, ["Fmaj7", "G"])
    drums(p, snare=False)
    arpeggio(p, ["Fmaj7", "G"], inst=11, volume=24, step=4)
    lead(p, [(40, 67, 4), (44, 69, 4), (48, 71, 8), (56, 74, 6)])

    p = pats[7]                                      # build: snare joins, fill to the theme
    pads(p, ["Am", "E"], inst=8, volume=38)
    bass_groove(p, ["Am", "E"], answer=[52, 55, 56, 59])
    drums(p, ghost=False)
    arpeggio(p, ["Am", "E"], inst=11, volume=26, step=4)
    lead(p, [(0, 72, 12), (12, 71, 4), (16, 69, 16), (32, 68, 8)])
    snare_fill(p, 48)

    phrase_a1 = [(0, 64, 4), (4, 69, 4), (8, 72, 6), (14, 71, 2), (16, 69, 4), (20, 67, 4), (24, 64, 7),
                 (48, 65, 2), (50, 67, 2), (52, 69, 4), (56, 72, 4), (60, 74, 4)]
    phrase_a2 = [(0, 72, 6), (6, 71, 2), (8, 67, 4), (12, 64, 4), (16, 67, 6), (22, 69, 2), (24, 67, 4), (28, 64, 4),
                 (32, 62, 8), (56, 59, 2), (58, 62, 2), (60, 67, 4)]
    phrase_a3 = [(0, 69, 4), (4, 72, 4), (8, 74, 6, ("3", 12)), (14, 72, 2), (16, 69, 4), (20, 67, 4), (24, 69, 8),
                 (32, 65, 4), (36, 69, 4), (40, 72, 8), (56, 69, 4), (60, 71, 4)]
    phrase_a4 = [(0, 69, 6), (6, 65, 2), (8, 62, 4), (12, 65, 4), (16, 69, 4), (20, 74, 4), (24, 72, 4), (28, 69, 4),
                 (32, 68, 8), (40, 71, 8), (48, 64, 14)]

    def theme_a(p, chords, phrase, answer, hats="eighths", fill=False, bells=False):
        pads(p, chords, inst=8, volume=30)
        bass_groove(p, chords, answer=answer)
        drums(p, hats=hats)
        lead(p, phrase)
        if bells:
            arpeggio(p, chords, inst=10, volume=24, step=2)
        else:
            arpeggio(p, chords, inst=11, volume=22, step=4, from_line=32)
        if fill:
            snare_fill(p, 56)

    theme_a(pats[8], ["Am", "F"], phrase_a1, [53, 57, 60, 64])
    crash(pats[8])
    theme_a(pats[9], ["C", "G"], phrase_a2, [43, 47, 50, 53])
    theme_a(pats[10], ["Am", "F"], phrase_a3, [53, 55, 57, 60])
    theme_a(pats[11], ["Dm", "E"], phrase_a4, [52, 56, 59, 62], fill=True)

    phrase_b1 = [(0, 74, 8), (8, 72, 4), (12, 69, 4), (16, 65, 8), (24, 69, 8), (32, 64, 8), (56, 72, 4), (60, 71, 4)]
    phrase_b2 = [(0, 70, 8), (8, 69, 4), (12, 65, 4), (16, 62, 8), (24, 65, 8), (32, 69, 12), (56, 72, 4), (60, 74, 4)]
    phrase_b3 = [(0, 74, 4), (4, 72, 4), (8, 69, 4), (12, 65, 4), (16, 64, 4), (20, 65, 4), (24, 69, 8),
                 (32, 71, 8), (40, 68, 8, ("3", 6)), (48, 64, 14)]

    def theme_b(p, chords, phrase, answer, fill=False):
        pads(p, chords, stabs=True, volume=36)
        bass_groove(p, chords, answer=answer)
        drums(p, kick=(0, 10, 16, 22), hats="eighths")
        lead(p, phrase)
        arpeggio(p, chords, inst=10, volume=20, step=4, from_line=2)
        if fill:
            snare_fill(p, 48)

    theme_b(pats[12], ["Dm", "Am"], phrase_b1, [57, 60, 62, 64])
    crash(pats[12])
    theme_b(pats[13], ["Bb", "F"], phrase_b2, [53, 55, 57, 58])
    theme_b(pats[14], ["Dm", "E"], phrase_b3, [52, 55, 56, 59], fill=True)

    p = pats[15]                                     # break: the drums rest, the bass glides
    crash(p)
    pads(p, ["Fmaj7", "Em"], inst=8, volume=40)
    p.play(BASS, 5, [(0, 53, 28), (28, 52, 32, ("3", 3)), (60, 50, 4, ("3", 5))])
    drums(p, kick=(), kick2=(), snare=False, hats="soft")
    lead(p, [(0, 72, 12), (12, 71, 4, ("3", 8)), (16, 69, 14), (32, 67, 12), (44, 64, 4, ("3", 8)), (48, 71, 14)], inst=7)
    arpeggio(p, ["Fmaj7", "Em"], inst=10, volume=24, step=4)

    p = pats[16]                                     # break: the swell calls the drums back
    pads(p, ["Dm7", "Cmaj7"], inst=8, volume=40)
    p.play(BASS, 5, [(4, 50, 24), (28, 48, 28, ("3", 4))])
    drums(p, kick=(), kick2=(), snare=False, hats="soft")
    lead(p, [(0, 69, 12), (12, 72, 4, ("3", 8)), (16, 74, 14), (32, 72, 8), (40, 71, 8), (48, 67, 10)], inst=7)
    arpeggio(p, ["Dm7", "Cmaj7"], inst=10, volume=26, step=2, to_line=48)
    p.put(32, SNARE, 57, 12, ("C", 4))
    for l in range(36, 56, 4):
        p.put(l, SNARE, None, None, ("A", 51))
    snare_fill(p, 56)

    p = pats[17]                                     # rebuild: groove without the lead
    crash(p)
    pads(p, ["Dm", "E"], inst=8, volume=34)
    bass_groove(p, ["Dm", "E"], answer=[52, 55, 56, 59])
    drums(p, snare=False)
    arpeggio(p, ["Dm", "E"], inst=11, volume=28, step=2)

    p = pats[18]                                     # rebuild: the lead rises into the theme
    pads(p, ["F", "G"], inst=8, volume=34)
    bass_groove(p, ["F", "G"], answer=[55, 59, 62, 65])
    drums(p)
    arpeggio(p, ["F", "G"], inst=11, volume=28, step=2)
    p.put(32, LEAD, 64, 6)
    for l in range(34, 48, 2):
        p.put(l, LEAD, None, None, ("1", 3))
    p.put(48, LEAD, OFF)
    snare_fill(p, 48)

    theme_a(pats[19], ["Am", "F"], phrase_a1, [53, 57, 60, 64], hats="sixteenths", bells=True)
    crash(pats[19])

    p = pats[20]                                     # climax
    theme_a(p, ["C", "G"], [(0, 64, 4), (4, 67, 4), (8, 72, 8), (16, 74, 8), (24, 72, 4), (28, 71, 4),
                            (32, 71, 8), (40, 69, 4), (44, 67, 4), (48, 74, 8), (56, 74, 4, ("2", 3))],
            [43, 47, 50, 55], hats="sixteenths", bells=True)
    crash(p)

    p = pats[21]                                     # turnaround, back to the theme
    theme_a(p, ["Dm", "E"], [(0, 65, 4), (4, 69, 4), (8, 74, 8), (16, 72, 8), (24, 69, 8),
                             (32, 68, 8), (40, 71, 8), (48, 64, 8)], [52, 56, 59, 62])
    snare_fill(p, 48)
    return pats


# ---------------------------------------------------------------- checks and text

NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
FNUM = [363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686]


def block_note(midi):
    return (midi // 12 - 2, 12) if midi % 12 == 0 else (midi // 12 - 1, midi % 12)


def pitch(midi):
    b, n = block_note(midi)
    return b * 344 + FNUM[n - 1] - 342


def play_sequence():
    seq = [o for o in ORDER if isinstance(o, int)]
    return seq + seq[4:] + seq[4:6]


def instrument_plan(pats):
    """Drops instrument numbers that would reload what the channel already holds, with
    its volume untouched, on every way into the pattern."""
    entry = {n: [] for n in pats}
    state = [(None, True)] * 9
    for n in play_sequence():
        entry[n].append(list(state))
        for line in pats[n].cells:
            for ch, cell in enumerate(line):
                if cell is None:
                    continue
                note, inst, fx = cell
                if note is not None and not (fx and fx[0] == "3"):
                    if inst:
                        state[ch] = (inst, False)
                if fx and fx[0] in "CA":
                    state[ch] = (state[ch][0], True)
    for n, p in pats.items():
        current = [None] * 9
        for ch in range(9):
            states = entry[n]
            current[ch] = states[0][ch] if all(s[ch] == states[0][ch] for s in states) else (None, True)
        for line in p.cells:
            for ch, cell in enumerate(line):
                if cell is None:
                    continue
                note, inst, fx = cell
                if note is None or (fx and fx[0] == "3"):
                    line[ch] = (note, None, fx)
                    inst = None
                elif inst:
                    if current[ch] == (inst, False):
                        line[ch] = (note, None, fx)
                    current[ch] = (inst, False)
                if fx and fx[0] in "CA":
                    current[ch] = (current[ch][0], True)


def check(pats):
    """Every tick's register writes and every channel's linear pitch, as the player
    would produce them at speed 4."""
    pitches = [None] * 9
    targets = [None] * 9
    busiest = 0
    for n in play_sequence():
        for number, line in enumerate(pats[n].cells):
            writes = 0
            per_tick = 0
            for ch, cell in enumerate(line):
                if cell is None:
                    continue
                note, inst, fx = cell
                porta = fx and fx[0] == "3"
                if note is not None and not porta:
                    writes += 1 + (11 if inst else 0) + (0 if note == OFF else 2)
                    if note != OFF:
                        pitches[ch] = pitch(note)
                if fx and fx[0] == "C":
                    writes += 1
                if fx and fx[0] in "12":
                    per_tick += 2
                    step = int(fx[1]) * (1 if fx[0] == "1" else -1)
                    pitches[ch] += 4 * step
                if fx and fx[0] == "A":
                    per_tick += 1
                if porta:
                    per_tick += 2
                    if note is not None:
                        targets[ch] = pitch(note)
                    target = targets[ch]
                    pitches[ch] = max(min(target, pitches[ch] + 4 * int(fx[1])), pitches[ch] - 4 * int(fx[1])) \
                        if pitches[ch] is not None else target
                if pitches[ch] is not None and not 860 <= pitches[ch] <= 1763:
                    raise SystemExit("pattern %d line %d channel %d: pitch %d" % (n, number, ch, pitches[ch]))
            busiest = max(busiest, writes + per_tick)
    if busiest > 127:
        raise SystemExit("a tick makes %d register writes" % busiest)
    return busiest


def note_text(note):
    if note is None:
        return "---"
    if note == OFF:
        return "==0"
    return NAMES[note % 12] + str(note // 12 - 1)


def cell_text(cell):
    if cell is None:
        return "... .. ..."
    note, inst, fx = cell
    fx_text = "---" if fx is None else fx[0] + "%02d" % fx[1]
    return "%s %s %s" % (note_text(note), "--" if not inst else "%02d" % inst, fx_text)


def write(pats, path):
    out = ["signature \"RAD LUNA GROVE  \"",
           "description \"LUNA GROVE BBS - night theme. Our own tune for the board's intro: "
           "intro, theme, break, theme again, looping from the theme.\"",
           "speed 4", ""]
    for n, regs in INSTRUMENTS.items():
        out.append("instrument %02d  " % n + "  ".join("%02X" % r for r in regs))
    out += ["", "order " + " ".join(str(o) for o in ORDER)]
    for n in sorted(pats):
        out += ["", "pattern %d" % n]
        for number, line in enumerate(pats[n].cells):
            out.append("%02d | " % number + " | ".join(cell_text(c) for c in line))
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main(path):
    pats = song()
    instrument_plan(pats)
    busiest = check(pats)
    write(pats, path)
    print("busiest tick: %d writes" % busiest)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/tune.txt")
