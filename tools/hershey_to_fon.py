#!/usr/bin/env python3
"""Writes the stroke-font files data/fonts/*.FON from the public-domain
Hershey fonts as Debian's package "hershey-fonts-data" ships them
(/usr/share/hershey-fonts/*.jhf).

Run by hand after a change of this script or of the source data:
  apt-get install hershey-fonts-data
  tools/hershey_to_fon.py [folder of the .jhf files]

Source: a .jhf file holds one glyph for each character code from 32 (the
blank) to 127, in order. A glyph is a 5-column number, a 3-column count of
coordinate pairs, then that many pairs of characters, each coordinate being
its character code minus that of "R"; the first pair is the glyph's left
and right bound (its advance is right - left), a pair " R" lifts the pen.
Hershey y grows downwards; the base line is at y = 9 and capitals reach up
to y = -12. Long glyphs continue on the following lines.

File layout: 512-byte records, 4-byte little-endian integers. Record 1: the
number N of stroke bytes, the height unit H, the 96 index entries (positions
from 1 within the font's stroke bytes; entry k starts character 32 + k,
entry 96 = N + 1) and the 95 widths of characters 33-127 (one byte each);
records 2 on: the stroke bytes. A stroke list is a sequence of (x, y) pairs
of signed bytes, x to the right of the glyph's left bound and y up from the
base line; the byte 192 lifts the pen before the next pair.
"""
import os
import struct
import sys

SOURCE = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hershey-fonts"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "fonts")

# Font file and the Hershey face that stands for it.
FACES = [
    ("BROMNS.FON", "cursive"),    # 2 Bold Roman Script
    ("BROMAN.FON", "timesrb"),    # 3 Bold Roman
    ("BITALS.FON", "timesib"),    # 4 Bold Italic
    ("SCRIPT.FON", "scripts"),    # 5 Script
    ("BSCRPT.FON", "scriptc"),    # 6 Bold Script
    ("UNCIAL.FON", "gothicita"),  # 7 UNCIAL
    ("BGREEK.FON", "timesg"),     # 8 Bold Greek
    ("GOTHEN.FON", "gothiceng"),  # 9 Gothic English
    ("GOTHGR.FON", "greek"),      # 10 Gothic Greek
]

FIRST_CODE = 32  # the first glyph of a .jhf file is the blank
BASE_LINE = 9    # Hershey y of the base line
HEIGHT = 21      # capitals reach from the base line up to y = -12
PEN_UP = 192


def glyphs(path):
    """The glyphs of a .jhf file: (left, right, strokes) each, strokes being
    lists of (x, y) in Hershey coordinates."""
    records, current = [], ""
    for line in open(path, encoding="ascii").read().splitlines():
        if not line:
            continue
        if current and len(current) >= 8 + 2 * int(current[5:8]):
            records.append(current)
            current = ""
        current += line
    if current:
        records.append(current)
    out = []
    for record in records:
        pairs = int(record[5:8])
        body = record[8:8 + 2 * pairs]
        if len(body) != 2 * pairs:
            raise ValueError("%s: glyph cut short" % path)
        left, right = ord(body[0]) - ord("R"), ord(body[1]) - ord("R")
        strokes, stroke = [], []
        for k in range(1, pairs):
            pair = body[2 * k:2 * k + 2]
            if pair == " R":
                strokes.append(stroke)
                stroke = []
                continue
            stroke.append((ord(pair[0]) - ord("R"), ord(pair[1]) - ord("R")))
        if stroke:
            strokes.append(stroke)
        out.append((left, right, [s for s in strokes if s]))
    return out


def signed_byte(v):
    if not -127 <= v <= 127 or (v & 255) == PEN_UP:
        raise ValueError("coordinate %d does not fit" % v)
    return v & 255


def stroke_bytes(left, strokes):
    out = []
    for stroke in strokes:
        if out:
            out.append(PEN_UP)
        for x, y in stroke:
            out += [signed_byte(x - left), signed_byte(BASE_LINE - y)]
    return out


def font_file(face_glyphs):
    if len(face_glyphs) != 128 - FIRST_CODE:
        raise ValueError("expected %d glyphs, found %d" % (128 - FIRST_CODE, len(face_glyphs)))
    data, entries, widths = [], [], []
    for code in range(33, 128):
        entries.append(len(data) + 1)
        left, right, strokes = face_glyphs[code - FIRST_CODE]
        if not strokes:
            widths.append(0)
            continue
        data += stroke_bytes(left, strokes)
        widths.append(min(127, right - left))
    entries.append(len(data) + 1)
    header = struct.pack("<ii", len(data), HEIGHT) + struct.pack("<96i", *entries) + bytes(widths)
    header += bytes(512 - len(header))
    body = bytes(data)
    body += bytes((-len(body)) % 512)
    return header + body


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, face in FACES:
        data = font_file(glyphs(os.path.join(SOURCE, face + ".jhf")))
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
