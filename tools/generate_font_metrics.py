#!/usr/bin/env python3
"""Writes src/plot/font_metrics_table.cpp: the advance widths of the
PostScript text fonts, read from the AFM files of Debian's fonts-urw-base35
(metric-compatible clones of the 35 standard PostScript fonts), under the
encodings that the PostScript prolog gives the fonts; and the built-in width
table of the LaserJet font "Universe Medium".

Run once by hand:  tools/generate_font_metrics.py /usr/share/fonts/type1/urw-base35
The build never needs the package; the generated table is checked in.
"""
import os
import sys

AFM_DIR = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/type1/urw-base35"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "plot",
                   "font_metrics_table.cpp")

# Font numbers 1-4 and 9-43 of the prolog's font list and the metric file of
# each. LubalinGraph (13-16) and Souvenir (21-24) have no free metrics: they
# take the metrics of the faces they are drawn from, AvantGarde (URW Gothic)
# and Bookman (URW Bookman).
FONTS = {
    1: "URWGothic-Book", 2: "URWGothic-BookOblique", 3: "URWGothic-Demi",
    4: "URWGothic-DemiOblique",
    9: "NimbusSans-Regular", 10: "NimbusSans-Italic", 11: "NimbusSans-Bold",
    12: "NimbusSans-BoldItalic",
    13: "URWGothic-Book", 14: "URWGothic-BookOblique", 15: "URWGothic-Demi",
    16: "URWGothic-DemiOblique",
    17: "C059-Roman", 18: "C059-Italic", 19: "C059-Bold", 20: "C059-BdIta",
    21: "URWBookman-Light", 22: "URWBookman-LightItalic", 23: "URWBookman-Demi",
    24: "URWBookman-DemiItalic",
    25: "NimbusRoman-Regular", 26: "NimbusRoman-Italic", 27: "NimbusRoman-Bold",
    28: "NimbusRoman-BoldItalic",
    29: "StandardSymbolsPS",
    30: "NimbusSansNarrow-Regular", 31: "NimbusSansNarrow-Bold",
    32: "NimbusSansNarrow-Oblique", 33: "NimbusSansNarrow-BoldOblique",
    34: "URWBookman-Demi", 35: "URWBookman-DemiItalic", 36: "URWBookman-Light",
    37: "URWBookman-LightItalic",
    38: "P052-Roman", 39: "P052-Bold", 40: "P052-Italic", 41: "P052-BoldItalic",
    42: "Z003-MediumItalic", 43: "D050000L",
}

ISO_LATIN1_HIGH = """space exclamdown cent sterling currency yen brokenbar section dieresis
copyright ordfeminine guillemotleft logicalnot hyphen registered macron degree plusminus
twosuperior threesuperior acute mu paragraph periodcentered cedilla onesuperior ordmasculine
guillemotright onequarter onehalf threequarters questiondown Agrave Aacute Acircumflex Atilde
Adieresis Aring AE Ccedilla Egrave Eacute Ecircumflex Edieresis Igrave Iacute Icircumflex
Idieresis Eth Ntilde Ograve Oacute Ocircumflex Otilde Odieresis multiply Oslash Ugrave Uacute
Ucircumflex Udieresis Yacute Thorn germandbls agrave aacute acircumflex atilde adieresis aring
ae ccedilla egrave eacute ecircumflex edieresis igrave iacute icircumflex idieresis eth ntilde
ograve oacute ocircumflex otilde odieresis divide oslash ugrave uacute ucircumflex udieresis
yacute thorn ydieresis""".split()
assert len(ISO_LATIN1_HIGH) == 96

# Substitutions of the prolog's symbol vector (code, glyph).
SYMBOL_SUBSTITUTIONS = [
    (61, "notequal"), (60, "lessequal"), (49, "approxequal"), (50, "arrowdblboth"),
    (51, "arrowdblleft"), (52, "arrowdblright"), (62, "greaterequal"), (56, "infinity"),
    (53, "proportional"), (54, "florin"), (55, "radical"), (57, "gradient"),
    (48, "partialdiff"), (33, "integral"), (38, "plusminus"), (65, "arrowleft"),
    (66, "arrowright"), (67, "arrowboth"), (69, "dotmath"), (90, "equivalence"),
    (124, "braceex"), (72, "element"), (73, "notelement"), (72, "element"),
]


def read_afm(name):
    """(widths by glyph name, glyph name by code of the file's own encoding)"""
    widths, by_code = {}, {}
    with open(os.path.join(AFM_DIR, name + ".afm"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = dict(p.strip().split(" ", 1) for p in line.split(";") if p.strip())
            glyph, code = fields["N"], int(fields["C"])
            widths[glyph] = int(round(float(fields["WX"])))
            if code >= 0:
                by_code[code] = glyph
    return widths, by_code


STANDARD = read_afm("NimbusSans-Regular")[1]  # the standard encoding


def text_encoding():
    enc = {c: STANDARD.get(c) for c in range(256)}
    for k, g in enumerate("""trademark perthousand bullet florin dagger daggerdbl Lslash lslash
            braceleft bracketleft braceright bracketright backslash bar OE oe dotlessi""".split()):
        enc[128 + k] = g
    for c in range(145, 160):
        enc[c] = STANDARD.get(c + 48)
    for c in range(160, 256):
        enc[c] = ISO_LATIN1_HIGH[c - 160]
    for c, g in [(160, "Ydieresis"), (168, "ellipsis"), (175, "fraction"),
                 (178, "guilsinglleft"), (179, "guilsinglright"), (180, "Zcaron"),
                 (184, "Scaron"), (185, "scaron"), (188, "zcaron"), (189, "fi"), (190, "fl")]:
        enc[c] = g
    return enc


def row(font):
    widths, own = read_afm(FONTS[font])
    if font == 29:
        enc = dict(own)
        for c, g in SYMBOL_SUBSTITUTIONS:
            enc[c] = g
    elif font == 43:
        enc = own
    else:
        enc = text_encoding()
    blank = widths.get(enc.get(32) or "space", 0)
    out = []
    for c in range(32, 256):
        g = enc.get(c)
        # Codes without a glyph print nothing but are measured as a blank.
        out.append(widths.get(g, blank) if g else blank)
    out.append(0)  # code 256
    return out


def universe_medium():
    """Widths (thousandths) of codes 1-255 of the built-in LaserJet font 21.
    No free metrics exist: a sans-serif of the same build (Helvetica's clone)
    widened by 10 % stands for it, with the values known of the printer font
    put in place; every value lies in 241-1000."""
    widths, _ = read_afm("NimbusSans-Regular")
    enc = text_encoding()
    known = {32: 333, 65: 740, 73: 278, 77: 907, 87: 999, 97: 537, 105: 241, 109: 870}
    known.update({c: 629 for c in range(48, 58)})
    out = []
    for c in range(1, 256):
        if c <= 6:
            w = 999
        elif c in known:
            w = known[c]
        else:
            g = enc.get(c) if c >= 32 else None
            w = round(widths.get(g, 556) * 1.1) if g else 333
        out.append(min(1000, max(241, w)))
    return out


def main():
    rows = [row(f) for f in sorted(FONTS)]
    lines = ["// Generated by tools/generate_font_metrics.py from the AFM files of",
             "// fonts-urw-base35; do not edit by hand.",
             '#include "plot/font_metrics_table.hpp"', "", "namespace vn {", "",
             "const std::int16_t kPostScriptWidths[kProportionalFonts][kWidthEntries] = {"]
    for f, r in zip(sorted(FONTS), rows):
        lines.append("    // %d %s" % (f, FONTS[f]))
        lines.append("    {")
        for k in range(0, len(r), 15):
            lines.append("        " + ", ".join(str(v) for v in r[k:k + 15]) + ",")
        lines.append("    },")
    lines.append("};")
    lines.append("")
    lines.append("const std::int16_t kUniverseMediumWidths[255] = {")
    u = universe_medium()
    for k in range(0, len(u), 15):
        lines.append("    " + ", ".join(str(v) for v in u[k:k + 15]) + ",")
    lines += ["};", "", "}  // namespace vn", ""]
    with open(OUT, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
