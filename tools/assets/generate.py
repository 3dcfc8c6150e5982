#!/usr/bin/env python3
"""Regenerates the game's assets under ROOT/assets from the drawing code,
synthesis code and descriptions in this folder.

    python3 tools/assets/generate.py ROOT [STAGE ...]

Stages: art, fonts, sounds, effects, scenes (all of them when none is named).
Needs Debian's rsvg-convert, python3-pil, sox and the DejaVu and WenQuanYi
fonts (scripts/assets.sh installs them).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)


def write_bytes(root, name, data):
    path = os.path.join(root, "assets", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def write_text(root, name, text):
    write_bytes(root, name, text.encode("utf-8"))


def save_png(root, name, image):
    path = os.path.join(root, "assets", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, optimize=True)


def stage_art(root):
    import atlas
    import board_art
    from raster import rasterise_all

    every = [frame for make in board_art.ATLASES.values() for frame in make()]
    every += board_art.EXTRA_FILES
    images = rasterise_all([(f.name, f.svg(), f.width, f.height) for f in every])
    for stem, make in board_art.ATLASES.items():
        frames = make()
        page, entries = atlas.pack([(f.name, images[f.name], f.trim) for f in frames])
        page_file = os.path.basename(stem) + ".png"
        save_png(root, stem + ".png", page)
        write_text(root, stem + ".plist", atlas.plist_text(entries, page_file, page.size))
        print("atlas %s: %d frames on %dx%d" % (stem, len(entries), page.width, page.height))
    for name in board_art.LOOSE_FILES:
        save_png(root, name, images[name])
    for frame in board_art.EXTRA_FILES:
        save_png(root, frame.name, images[frame.name])


def stage_fonts(root):
    import fonts

    for name, style in fonts.STYLES.items():
        text, page = fonts.build(name, style)
        write_text(root, "fonts/%s.fnt" % name, text)
        save_png(root, "fonts/%s.png" % name, page)
        print("font fonts/%s.fnt: %d glyphs on %dx%d" % (name, len(fonts.CHARSET), page.width, page.height))
    fonts.ship_truetype(root)


STAGES = {"art": stage_art, "fonts": stage_fonts}


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    wanted = argv[2:] or list(STAGES)
    for name in wanted:
        if name not in STAGES:
            print("unknown stage %r (stages: %s)" % (name, ", ".join(STAGES)), file=sys.stderr)
            return 2
    for name in wanted:
        STAGES[name](root)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
