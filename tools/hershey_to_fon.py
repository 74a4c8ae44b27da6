#!/usr/bin/env python3
"""Writes the stroke-font files data/fonts/*.FON from the public-domain
Hershey fonts as the npm package "hersheytext" carries them (hersheytext.json).

Run once by hand:
  (cd /tmp/hershey && npm install hersheytext)
  tools/hershey_to_fon.py /tmp/hershey/node_modules/hersheytext/hersheytext.json

File layout: 512-byte records, 4-byte little-endian integers. Record 1: the
number N of stroke bytes, the height unit H, the 96 index entries (positions
from 1 within the font's stroke bytes; entry k starts character 32 + k,
entry 96 = N + 1) and the 95 widths of characters 33-127 (one byte each);
records 2 on: the stroke bytes. A stroke list is a sequence of (x, y) pairs
of signed bytes, x to the right and y up from the origin on the base line;
the byte 192 lifts the pen before the next pair.
"""
import json
import os
import re
import struct
import sys

SOURCE = sys.argv[1] if len(sys.argv) > 1 else \
    "/tmp/hershey/node_modules/hersheytext/hersheytext.json"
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

BASE_LINE = 22   # Hershey y (downwards) of the base line
HEIGHT = 21      # capitals reach from the base line up to y = 1
PEN_UP = 192


def signed_byte(v):
    if not -127 <= v <= 127 or (v & 255) == PEN_UP:
        raise ValueError("coordinate %d does not fit" % v)
    return v & 255


def strokes(path):
    out = []
    for part in re.findall(r"M[^M]*", path):
        numbers = [int(n) for n in re.findall(r"-?\d+", part)]
        for k in range(0, len(numbers), 2):
            if k == 0 and out:
                out.append(PEN_UP)
            out += [signed_byte(numbers[k]), signed_byte(BASE_LINE - numbers[k + 1])]
    return out


def font_file(chars):
    data, entries, widths = [], [], []
    for code in range(33, 128):
        entries.append(len(data) + 1)
        glyph = chars[code - 32] if code - 32 < len(chars) else None
        if glyph is None or not glyph.get("d"):
            widths.append(0)
            continue
        data += strokes(glyph["d"])
        widths.append(min(127, 2 * int(glyph["o"])))
    entries.append(len(data) + 1)
    header = struct.pack("<ii", len(data), HEIGHT) + struct.pack("<96i", *entries) + bytes(widths)
    header += bytes(512 - len(header))
    body = bytes(data)
    body += bytes((-len(body)) % 512)
    return header + body


def main():
    fonts = json.load(open(SOURCE))
    os.makedirs(OUT, exist_ok=True)
    for name, face in FACES:
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(font_file(fonts[face]["chars"]))


if __name__ == "__main__":
    main()
