#!/usr/bin/env python3
"""Draws a fixture board from the committed atlases, the way the board lays
pieces out (76-unit cells, pieces at 0.78 of their picture, tiles at opacity
160 of 255), so the art can be judged at play size without the game.

    python3 tools/assets/preview.py ROOT OUT.png
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

from PIL import Image

CELL = 76
PIECE_SCALE = 0.78

# One letter per cell: digits are plain candies; v h d x b q g c are the
# specials, bombs, question, gift and chocolate of the colour that follows.
FIXTURE = """
1 2 3 4 5 6 1 2 3
v1 h2 d3 x4 b5 q6 g1 c2 F
4 5 6 1 2 3 4 5 6
K3 I R M S D1 D2 P1 P2
2 3 v4 h5 x6 d1 4 5 6
3 4 5 6 1 2 3 4 5
c3 c4 b1 g2 q3 5 6 1 2
6 1 2 3 4 5 6 1 2
1 2 3 4 5 6 L 3 4
"""

NAMES = {"v": "vertical_%s", "h": "horizontal_%s", "d": "diagonal_%s", "x": "cross_%s",
         "b": "bomb_%s", "q": "question_%s", "g": "mysterybox_%s", "c": "choco_%s",
         "K": "cake_%s", "D": "drop_%s", "P": "paper_%s"}
SINGLE = {"F": "five", "I": "icecream", "R": "ironstar", "M": "milk_bottle", "S": "milk_spread",
          "L": "choco_bomb_4"}


def read_atlas(root, stem):
    tree = ET.parse(os.path.join(root, "assets", stem + ".plist")).getroot()[0]
    items = list(tree)
    frames = items[items.index(next(e for e in items if e.text == "frames")) + 1]
    page = Image.open(os.path.join(root, "assets", stem + ".png")).convert("RGBA")
    out = {}
    children = list(frames)
    for key, value in zip(children[::2], children[1::2]):
        fields = list(value)
        info = {fields[i].text: fields[i + 1] for i in range(0, len(fields), 2)}
        x, y, w, h = map(int, re.findall(r"-?\d+", info["frame"].text))
        left, top = [int(v) for v in re.findall(r"-?\d+", info["sourceColorRect"].text)[:2]]
        full = tuple(map(int, re.findall(r"\d+", info["sourceSize"].text)))
        picture = Image.new("RGBA", full, (0, 0, 0, 0))
        picture.paste(page.crop((x, y, x + w, y + h)), (left, top))
        out[key.text] = picture
    return out


def main(argv):
    root, target = argv[1], argv[2]
    frames = {}
    for stem in ("images/img_candy", "images/img_board"):
        frames.update(read_atlas(root, stem))
    rows = [line.split() for line in FIXTURE.strip().splitlines()]
    margin = 40
    board = Image.new("RGBA", (CELL * 9 + 2 * margin, CELL * 9 + 2 * margin), (120, 70, 160, 255))
    for y in range(board.height):
        shade = int(40 * y / board.height)
        board.paste((120 - shade, 70 + shade, 170, 255), (0, y, board.width, y + 1))
    tile = frames["images/board/tile.png"].resize((CELL, CELL), Image.LANCZOS)
    tile.putalpha(tile.getchannel("A").point(lambda a: a * 160 // 255))
    for r, row in enumerate(rows):
        for c, code in enumerate(row):
            board.alpha_composite(tile, (margin + c * CELL, margin + r * CELL))
    for r, row in enumerate(rows):
        for c, code in enumerate(row):
            if code.isdigit():
                name = "simple_" + code
            elif code in SINGLE:
                name = SINGLE[code]
            else:
                name = NAMES[code[0]] % code[1:]
            picture = frames["images/candy/%s.png" % name]
            size = int(picture.width * PIECE_SCALE)
            piece = picture.resize((size, size), Image.LANCZOS)
            board.alpha_composite(piece, (margin + c * CELL + (CELL - size) // 2,
                                          margin + r * CELL + (CELL - size) // 2))
    board.save(target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
