#!/usr/bin/python3
"""Cuts the game's fonts down to the characters it shows, for the web build.

    subset_fonts.py --out DIR --strict FILE... --loose FILE...
                    --font STYLE SOURCE INDEX ... (in the game's chain order)

The characters wanted are those of the --strict files (the message
catalogues and the scene file), of the --loose ones (the sources, whose
strings the code writes: a character there that no font has is left out),
and a base of ASCII, Latin-1, common punctuation, kana and the kanji of
dates. Like the game's text renderer, each style's chain draws a character
in the first face that has it, so each face keeps only the characters the
faces before it lack. A letter, digit or punctuation mark of the --strict
files that no face of a style has fails the build, naming it and where it
was found; symbols no face has (the emoji of the reminders, which the
system's notifications show) are left out.

Each face is written to DIR under its source's file name (a face taken from
a collection is written as a single font at index 0), hints kept, the
layout tables left out (the renderer kerns and shapes nothing).
"""
import argparse
import os
import sys
import unicodedata

from fontTools import subset
from fontTools.ttLib import TTFont

BASE = (
    [chr(c) for c in range(0x20, 0x7F)]
    + [chr(c) for c in range(0xA0, 0x100)]
    + list("–—‘’‚“”„•…‰‹›€−×÷№")
    + [chr(c) for c in range(0x3000, 0x3040)]  # CJK punctuation
    + [chr(c) for c in range(0x3041, 0x3100)]  # hiragana, katakana
    + [chr(c) for c in range(0xFF01, 0xFF5F)]  # full-width forms
    + list("年月日時分秒曜火水木金土午前後")
)


def characters(paths):
    """Every character of the files, with the first file it appears in."""
    found = {}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            for ch in f.read():
                if ch.isprintable() and ch not in found:
                    found[ch] = path
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--strict", nargs="*", default=[])
    ap.add_argument("--loose", nargs="*", default=[])
    ap.add_argument("--font", nargs=3, action="append", required=True, metavar=("STYLE", "SOURCE", "INDEX"))
    args = ap.parse_args()

    strict = characters(args.strict)
    wanted = set(BASE) | set(strict) | set(characters(args.loose))
    wanted = {ch for ch in wanted if ch.isprintable() and not ch.isspace() or ch == " "}

    os.makedirs(args.out, exist_ok=True)
    covered = {}  # style -> characters a face before has
    for style, source, index in args.font:
        font = TTFont(source, fontNumber=int(index))
        cmap = font.getBestCmap()
        have = covered.setdefault(style, set())
        keep = sorted(ord(ch) for ch in wanted - have if ord(ch) in cmap)
        have.update(chr(c) for c in keep)
        options = subset.Options()
        options.layout_features = []
        options.drop_tables += ["GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "VORG", "vhea", "vmtx", "DSIG", "FFTM"]
        options.legacy_kern = True
        options.name_IDs = ["*"]
        options.notdef_outline = True
        sub = subset.Subsetter(options)
        sub.populate(unicodes=keep)
        sub.subset(font)
        out = os.path.join(args.out, os.path.basename(source))
        font.save(out)
        print("subset_fonts: %s: %d characters, %d bytes" % (os.path.basename(out), len(keep), os.path.getsize(out)))

    for style, have in covered.items():
        lost = sorted(ch for ch in strict if ch not in have and unicodedata.category(ch)[0] in "LNP")
        if lost:
            sys.exit("subset_fonts: no %s face has %s" % (
                style, ", ".join("U+%04X %r (in %s)" % (ord(ch), ch, strict[ch]) for ch in lost[:10])))


if __name__ == "__main__":
    main()
