#!/usr/bin/env python3
"""Build the two embedded panel typefaces from Roboto Condensed.

Run by a developer, not by the build:

    python3 tools/make_panel_fonts.py            # writes resources/fonts/*.ttf
    python3 tools/make_panel_fonts.py --src DIR  # Roboto Condensed TTFs in DIR

Needs fontTools only (Debian: python3-fonttools) and the unhinted Roboto
Condensed Regular and Bold faces (Debian: fonts-roboto-unhinted, Apache-2.0).
If `python3` on PATH is not the system one, run it as /usr/bin/python3.

Steps, per face:
  1. subset to the Part's 201 code points, keeping GPOS 'kern' and GSUB 'liga'
     for the scripts DFLT, cyrl and latn; no hinting, no GDEF;
  2. scale from 2048 to 1000 units per em;
  3. draw U+2192 (rightwards arrow) and, if missing, U+2212 (minus sign);
  4. set the Part's hhea, OS/2 and post values;
  5. rename to "Tolvik Panel Cn", keeping the source's legal notices
     (name ids 0, 7, 13, 14) unchanged;
  6. save with fixed head timestamps, so reruns give identical bytes;
  7. reload and check metrics, names, coverage and tables.

The C++ build embeds the .ttf files as byte arrays with two zero bytes
appended; that is not done here.
"""

import argparse
import hashlib
import math
import os
import sys

from fontTools import subset
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "resources", "fonts"))
DEFAULT_SRC = "/usr/share/fonts/truetype/roboto/unhinted"

FAMILY = "Tolvik Panel Cn"
PS_FAMILY = "TolvikPanelCn"
UPEM = 1000

# Fixed timestamp for head.modified (head.created keeps the source's value),
# so that the output does not depend on when the script is run.
FIXED_MODIFIED = timestampFromString("Mon Jan  1 00:00:00 2024")

# The Part's 201 code points.
CODEPOINTS = (
    list(range(0x0020, 0x007F))
    + list(range(0x00A0, 0x0100))
    + [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
       0x2192, 0x2212]
)
MUST_NOT_MAP = [0x25BE, 0x2713]

EXPECTED_TABLES = {"GPOS", "GSUB", "OS/2", "cmap", "glyf", "head", "hhea",
                   "hmtx", "loca", "maxp", "name", "post"}
EXPECTED_SCRIPTS = ["DFLT", "cyrl", "latn"]

FACES = [
    # style, source file, weight class, hhea ascender, hhea descender, x-height
    dict(style="Regular", source="RobotoCondensed-Regular.ttf",
         weight=400, ascender=1089, descender=-282, xheight=523),
    dict(style="Bold", source="RobotoCondensed-Bold.ttf",
         weight=700, ascender=1105, descender=-307, xheight=532),
]

COMMON = dict(typo_ascender=793, typo_descender=-207, typo_line_gap=200,
              line_gap=0, width_class=3, cap_height=718)

MODIFICATION_NOTICE = (
    "Tolvik Panel Cn is a modified version of Roboto Condensed {version}: "
    "subset, scaled to 1000 units per em, given new vertical metrics and "
    "names, and extended with a rightwards arrow (U+2192)."
)


# --------------------------------------------------------------------------
# Building

def subset_font(font):
    opts = subset.Options()
    opts.layout_features = ["kern", "liga"]
    opts.layout_scripts = list(EXPECTED_SCRIPTS)
    opts.hinting = False
    opts.drop_tables += ["GDEF", "DSIG", "gasp", "prep", "fpgm", "cvt ",
                         "kern", "hdmx", "LTSH", "VDMX"]
    opts.name_IDs = ["*"]          # renamed below; legal notices kept as is
    opts.name_languages = ["*"]
    opts.name_legacy = True
    opts.notdef_glyph = True
    opts.notdef_outline = True     # keep the .notdef box
    opts.glyph_names = False       # post format 3
    opts.recalc_timestamp = False
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=CODEPOINTS)
    sub.subset(font)


def glyph_bounds(font, name):
    glyf = font["glyf"]
    g = glyf[name]
    g.recalcBounds(glyf)
    return g.xMin, g.yMin, g.xMax, g.yMax


def fix_side_bearings(font):
    """After scaling, make every left side bearing equal the glyph's xMin."""
    glyf, hmtx = font["glyf"], font["hmtx"]
    for name in font.getGlyphOrder():
        g = glyf[name]
        adv, _ = hmtx[name]
        if g.isComposite() or g.numberOfContours > 0:
            g.recalcBounds(glyf)
            hmtx[name] = (adv, g.xMin)
        else:
            hmtx[name] = (adv, 0)


def add_glyph(font, name, glyph, advance, codepoint):
    order = list(font.getGlyphOrder())
    assert name not in order, name
    order.append(name)
    font["glyf"].glyphs[name] = glyph
    font.setGlyphOrder(order)
    glyph.recalcBounds(font["glyf"])
    font["hmtx"][name] = (advance, glyph.xMin if glyph.numberOfContours else 0)
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[codepoint] = name


def bar_of(font, name):
    """Vertical centre and thickness of a simple one-bar glyph (minus/hyphen)."""
    x0, y0, x1, y1 = glyph_bounds(font, name)
    return (y0 + y1) / 2.0, y1 - y0, x0, x1


def draw_minus(font):
    """Draw U+2212 as the hyphen's bar spread over the plus sign's width."""
    cmap = font.getBestCmap()
    centre, thick, _, _ = bar_of(font, cmap[0x2D])
    px0, _, px1, _ = glyph_bounds(font, cmap[0x2B])
    advance = font["hmtx"][cmap[0x2B]][0]
    y0, y1 = round(centre - thick / 2), round(centre + thick / 2)
    pen = TTGlyphPen(None)
    pen.moveTo((px0, y0))
    pen.lineTo((px0, y1))
    pen.lineTo((px1, y1))
    pen.lineTo((px1, y0))
    pen.closePath()
    add_glyph(font, "minus", pen.glyph(), advance, 0x2212)


def draw_arrow(font):
    """Draw U+2192 as a stroked arrow: the minus sign's bar as shaft and an
    open 45-degree head of the same stroke, sized like the plus sign."""
    cmap = font.getBestCmap()
    minus = cmap[0x2212]
    plus = cmap[0x2B]
    centre, t, _, _ = bar_of(font, minus)
    px0, py0, px1, py1 = glyph_bounds(font, plus)
    p_adv = font["hmtx"][plus][0]
    lsb, rsb = px0, p_adv - px1

    width = round((px1 - px0) * 1.5)          # ink width of the arrow
    h = round((py1 - py0) / 2 * 0.8)          # head: half height and depth
    x0 = lsb
    xr = lsb + width                          # tip
    c = centre
    r2 = math.sqrt(2.0)

    pts = [
        (x0, c - t / 2),                       # shaft, lower left
        (x0, c + t / 2),                       # shaft, upper left
        (xr - t * r2 - t / 2, c + t / 2),      # shaft meets upper arm
        (xr - h - t / r2, c + h - t / r2),     # upper arm, inner end
        (xr - h, c + h),                       # upper arm, outer end
        (xr, c),                               # tip
        (xr - h, c - h),                       # lower arm, outer end
        (xr - h - t / r2, c - h + t / r2),     # lower arm, inner end
        (xr - t * r2 - t / 2, c - t / 2),      # shaft meets lower arm
    ]
    pen = TTGlyphPen(None)
    pen.moveTo(tuple(round(v) for v in pts[0]))   # clockwise: outer contour
    for p in pts[1:]:
        pen.lineTo(tuple(round(v) for v in p))
    pen.closePath()
    add_glyph(font, "arrowright", pen.glyph(), xr + rsb, 0x2192)


def set_metrics(font, face):
    hhea, os2, post = font["hhea"], font["OS/2"], font["post"]
    hhea.ascent = face["ascender"]
    hhea.descent = face["descender"]
    hhea.lineGap = COMMON["line_gap"]
    os2.sTypoAscender = COMMON["typo_ascender"]
    os2.sTypoDescender = COMMON["typo_descender"]
    os2.sTypoLineGap = COMMON["typo_line_gap"]
    # Windows clips to the win metrics: keep them equal to hhea, which are
    # the face's line metrics (USE_TYPO_METRICS stays off).
    os2.usWinAscent = face["ascender"]
    os2.usWinDescent = -face["descender"]
    os2.usWidthClass = COMMON["width_class"]
    os2.usWeightClass = face["weight"]
    os2.sxHeight = face["xheight"]
    os2.sCapHeight = COMMON["cap_height"]
    post.isFixedPitch = 0
    os2.recalcAvgCharWidth(font)


def set_names(font, face):
    name = font["name"]
    style = face["style"]
    full = f"{FAMILY} {style}"
    ps = f"{PS_FAMILY}-{style}"
    version = font["head"].fontRevision
    # Only Windows Unicode English names exist in the source; rewrite those
    # and drop any other platform's copies of the renamed ids.
    renamed = {1: FAMILY, 2: style, 3: f"{ps};{version:.3f};Tolvik",
               4: full, 6: ps, 10: MODIFICATION_NOTICE.format(
                   version=f"{version:.3f}"),
               16: FAMILY, 17: style}
    name.names = [n for n in name.names if n.nameID not in renamed]
    for nid, text in sorted(renamed.items()):
        name.setName(text, nid, 3, 1, 0x409)
    name.names.sort(key=lambda n: (n.platformID, n.platEncID, n.langID,
                                   n.nameID))


def legal_notices(font):
    return {n.nameID: n.toUnicode() for n in font["name"].names
            if n.nameID in (0, 7, 13, 14) and n.platformID == 3}


def build(face, src_dir):
    src_path = os.path.join(src_dir, face["source"])
    font = TTFont(src_path, recalcTimestamp=False, recalcBBoxes=True)
    if font["head"].unitsPerEm != 2048 or "glyf" not in font:
        sys.exit(f"{src_path}: expected a 2048-upem TrueType font")
    notices = legal_notices(font)

    subset_font(font)
    scale_upem(font, UPEM)
    fix_side_bearings(font)

    cmap = font.getBestCmap()
    if 0x2212 not in cmap:
        draw_minus(font)
    if 0x2192 not in font.getBestCmap():
        draw_arrow(font)

    set_metrics(font, face)
    set_names(font, face)
    font["head"].modified = FIXED_MODIFIED

    out = os.path.join(OUT_DIR, f"{PS_FAMILY}-{face['style']}.ttf")
    font.save(out)
    return out, notices


# --------------------------------------------------------------------------
# Checking

def check(path, face, notices):
    f = TTFont(path)
    problems = []

    def expect(what, got, want):
        if got != want:
            problems.append(f"{what}: {got!r}, expected {want!r}")

    head, hhea, os2, post = f["head"], f["hhea"], f["OS/2"], f["post"]
    expect("tables", set(f.keys()) - {"GlyphOrder"}, EXPECTED_TABLES)
    expect("unitsPerEm", head.unitsPerEm, UPEM)
    expect("hhea ascender", hhea.ascent, face["ascender"])
    expect("hhea descender", hhea.descent, face["descender"])
    expect("hhea lineGap", hhea.lineGap, COMMON["line_gap"])
    expect("typo ascender", os2.sTypoAscender, COMMON["typo_ascender"])
    expect("typo descender", os2.sTypoDescender, COMMON["typo_descender"])
    expect("typo line gap", os2.sTypoLineGap, COMMON["typo_line_gap"])
    expect("width class", os2.usWidthClass, COMMON["width_class"])
    expect("weight class", os2.usWeightClass, face["weight"])
    expect("x-height", os2.sxHeight, face["xheight"])
    expect("cap height", os2.sCapHeight, COMMON["cap_height"])
    expect("isFixedPitch", post.isFixedPitch, 0)
    expect("head.modified", head.modified, FIXED_MODIFIED)

    style = face["style"]
    names = {n.nameID: n.toUnicode() for n in f["name"].names
             if n.platformID == 3}
    expect("name 1", names.get(1), FAMILY)
    expect("name 16", names.get(16), FAMILY)
    expect("name 2", names.get(2), style)
    expect("name 17", names.get(17), style)
    expect("name 4", names.get(4), f"{FAMILY} {style}")
    expect("name 6", names.get(6), f"{PS_FAMILY}-{style}")
    for nid, text in notices.items():
        expect(f"name {nid} (legal notice)", names.get(nid), text)
    if any("Roboto" in names.get(i, "") for i in (1, 2, 3, 4, 6, 16, 17)):
        problems.append("a renamed name record still says Roboto")

    cmap = f.getBestCmap()
    missing = [f"U+{c:04X}" for c in CODEPOINTS if c not in cmap]
    extra = sorted(set(cmap) - set(CODEPOINTS))
    if missing:
        problems.append("unmapped: " + " ".join(missing))
    if extra:
        problems.append("mapped beyond the Part: "
                        + " ".join(f"U+{c:04X}" for c in extra))
    for c in MUST_NOT_MAP:
        if c in cmap:
            problems.append(f"U+{c:04X} must not be mapped")
    glyf = f["glyf"]
    for c in (0x2192, 0x2212):
        g = glyf[cmap[c]]
        if not (g.isComposite() or g.numberOfContours > 0):
            problems.append(f"U+{c:04X} has no outline")

    features = {}
    for tag in ("GSUB", "GPOS"):
        table = f[tag].table
        scripts = [r.ScriptTag for r in table.ScriptList.ScriptRecord]
        feats = sorted({r.FeatureTag for r in table.FeatureList.FeatureRecord})
        features[tag] = (scripts, feats)
        expect(f"{tag} scripts", scripts, EXPECTED_SCRIPTS)
    expect("GSUB features", features["GSUB"][1], ["liga"])
    expect("GPOS features", features["GPOS"][1], ["kern"])

    with open(path, "rb") as fh:
        data = fh.read()
    print(f"{os.path.relpath(path)}: {len(data)} bytes, "
          f"sha256 {hashlib.sha256(data).hexdigest()[:16]}")
    print(f"  names: {names.get(1)!r} / {names.get(2)!r}, full "
          f"{names.get(4)!r}, PostScript {names.get(6)!r}")
    print(f"  upem {head.unitsPerEm}, hhea {hhea.ascent}/{hhea.descent}/"
          f"{hhea.lineGap}, typo {os2.sTypoAscender}/{os2.sTypoDescender}/"
          f"{os2.sTypoLineGap}, win {os2.usWinAscent}/{os2.usWinDescent}, "
          f"width {os2.usWidthClass}, weight {os2.usWeightClass}, x-height "
          f"{os2.sxHeight}, cap {os2.sCapHeight}, fixed pitch "
          f"{post.isFixedPitch}")
    print(f"  {len(f.getGlyphOrder())} glyphs, {len(cmap)} code points, "
          f"tables {' '.join(sorted(set(f.keys()) - {'GlyphOrder'}))}")
    print(f"  GSUB {features['GSUB']}, GPOS {features['GPOS']}")
    for p in problems:
        print("  PROBLEM: " + p)
    return not problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--src", default=DEFAULT_SRC,
                    help="directory holding RobotoCondensed-{Regular,Bold}.ttf")
    args = ap.parse_args()
    os.makedirs(OUT_DIR, exist_ok=True)
    ok = True
    for face in FACES:
        out, notices = build(face, args.src)
        ok = check(out, face, notices) and ok
    if not ok:
        sys.exit("make_panel_fonts: checks failed")
    print("make_panel_fonts: all checks passed")


if __name__ == "__main__":
    main()
