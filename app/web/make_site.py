#!/usr/bin/env python3
"""Writes the web site around the game's compiled files in SITE: the page,
the manifest, the app icons (drawn by the pictures script, redrawn only when
it changes) and the service worker, whose cache is named after a hash of
every file it caches, so each new build replaces the old offline copy.

    make_site.py --source app/web --site SITE --pictures scripts/make_pictures.py \
                 --font FONTS/Comfortaa-Bold.ttf

The font is the game's own bold face (as the web build cuts it down to the
characters the game shows), copied beside the page so the loading
page reads in it before the game's data has arrived.
"""
import argparse
import gettext
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys

GAME_FILES = ["hoopsort.js", "hoopsort.wasm", "hoopsort.data"]
ICONS = ["icon-192.png", "icon-512.png"]
# The page and what it loads beside the game.
PAGE_FILES = ["index.html", "manifest.webmanifest", "reader.js", "install.js"]
# The loading page's font, named as index.html's @font-face asks for it.
FONT_FILE = "comfortaa-bold.ttf"
# The page's own lines in every language, from the catalogues.
TEXTS_FILE = "texts.js"
PAGE_CALL = re.compile(r'\bt\(\s*"((?:[^"\\]|\\.)*)"')


def write_texts(page, locale, out):
    """texts.js: for each catalogue, its translations of the lines the page
    looks up with t("...") (msgfmt compiles each one; Python's gettext reads
    the result)."""
    ids = sorted({json.loads('"' + m.group(1) + '"') for m in PAGE_CALL.finditer(open(page, encoding="utf-8").read())})
    texts = {}
    for name in sorted(os.listdir(locale)):
        if not name.endswith(".po"):
            continue
        mo = subprocess.run(["msgfmt", "-o", "-", os.path.join(locale, name)], check=True, capture_output=True).stdout
        catalogue = gettext.GNUTranslations(io.BytesIO(mo))
        texts[name[:-3]] = {i: catalogue.gettext(i) for i in ids if catalogue.gettext(i) != i}
    with open(out, "w", encoding="utf-8") as f:
        f.write("window.hoopsortTexts = " + json.dumps(texts, ensure_ascii=False, sort_keys=True) + ";\n")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--site", required=True)
    ap.add_argument("--pictures", required=True)
    ap.add_argument("--font", required=True)
    ap.add_argument("--locale", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "locale"))
    args = ap.parse_args()
    site = args.site

    for name in GAME_FILES:
        if not os.path.isfile(os.path.join(site, name)):
            sys.exit("make_site: %s is missing from %s" % (name, site))
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(args.source, name), os.path.join(site, name))
    if not os.path.isfile(args.font):
        sys.exit("make_site: the font %s is missing" % args.font)
    shutil.copyfile(args.font, os.path.join(site, FONT_FILE))
    write_texts(os.path.join(args.source, "index.html"), args.locale, os.path.join(site, TEXTS_FILE))

    stamp = os.path.join(site, ".icons-from")
    drawn_by = digest(args.pictures)
    have = open(stamp).read().strip() if os.path.exists(stamp) else ""
    if have != drawn_by or not all(os.path.exists(os.path.join(site, i)) for i in ICONS):
        subprocess.run([sys.executable, args.pictures, "--app-icons", site], check=True, stdout=subprocess.DEVNULL)
        with open(stamp, "w") as f:
            f.write(drawn_by + "\n")

    cached = PAGE_FILES + [TEXTS_FILE, FONT_FILE] + ICONS + GAME_FILES
    h = hashlib.sha256()
    for name in cached:
        h.update(name.encode() + b"\0" + digest(os.path.join(site, name)).encode())
    with open(os.path.join(args.source, "sw.js.in")) as f:
        worker = f.read()
    worker = worker.replace("@CACHE@", "hoopsort-" + h.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + cached))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
