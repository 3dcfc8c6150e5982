#!/usr/bin/env python3
"""Draws a fixture board from the committed atlases, the way the board lays
pieces out (76-unit cells, pieces at 0.78 of their picture, tiles at opacity
160 of 255), so the art can be judged at play size without the game.

    python3 tools/assets/preview.py ROOT OUT.png [--borders]

With --borders it draws a board with void cells instead, to judge how the
border pieces join.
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
    # The page the plist names: an atlas may lie on another one's page.
    metadata = list(items[items.index(next(e for e in items if e.text == "metadata")) + 1])
    page_file = next(metadata[i + 1].text for i in range(0, len(metadata), 2)
                     if metadata[i].text == "textureFileName")
    page = Image.open(os.path.join(root, "assets", os.path.dirname(stem), page_file)).convert("RGBA")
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
    if "--borders" in argv[3:]:
        borders(root, target)
        return 0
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




# Borders ------------------------------------------------------------------

# A board with void cells ('.') among playable ones ('#'), to judge how the
# border pieces join; the pieces are placed by the board's border rules.
BORDER_FIXTURE = """
##..##
#....#
##.###
######
"""


def border_pieces(rows, r, c):
    """(frame, x, y) in the border node's units (cell 114, y up) for cell (r, c)."""
    h, w = len(rows), len(rows[0])

    def inside(rr, cc):
        return 0 <= rr < h and 0 <= cc < w

    def void(rr, cc):
        return not inside(rr, cc) or rows[rr][cc] == "."

    me_void = void(r, c)
    # A side has a border when the neighbour across it differs (void against playable).
    bits = 0
    for bit, (dr, dc) in ((1, (-1, 0)), (2, (0, -1)), (4, (1, 0)), (8, (0, 1))):
        if inside(r + dr, c + dc) and void(r + dr, c + dc) != me_void:
            bits |= bit
        elif not inside(r + dr, c + dc) and not me_void:
            bits |= bit

    def same(dr, dc, bit):
        rr, cc = r + dr, c + dc
        if not inside(rr, cc) or void(rr, cc) != me_void:
            return False
        return bool(neighbour_bits(rr, cc) & bit)

    def neighbour_bits(rr, cc):
        v = void(rr, cc)
        b = 0
        for bit, (dr, dc) in ((1, (-1, 0)), (2, (0, -1)), (4, (1, 0)), (8, (0, 1))):
            if inside(rr + dr, cc + dc) and void(rr + dr, cc + dc) != v:
                b |= bit
            elif not inside(rr + dr, cc + dc) and not v:
                b |= bit
        return b

    o = 51 if me_void else 63
    out = []
    pick = (lambda a, b: a) if me_void else (lambda a, b: b)
    if bits & 1:
        name = pick("tile_top.png", "tile_bottom.png")
        out.append((name, 0, o))
        if same(0, -1, 1):
            out.append((name, -38, o))
        if same(0, 1, 1):
            out.append((name, 38, o))
    if bits & 2:
        name = pick("tile_left.png", "tile_right.png")
        out.append((name, -o, 0))
        if same(-1, 0, 2):
            out.append((name, -o, 38))
        if same(1, 0, 2):
            out.append((name, -o, -38))
    if bits & 4 and not inside(r + 1, c):
        name = pick("tile_bottom.png", "tile_top.png")
        out.append((name, 0, -o))
        if same(0, -1, 4):
            out.append((name, -38, -o))
        if same(0, 1, 4):
            out.append((name, 38, -o))
    if bits & 8 and not inside(r, c + 1):
        name = pick("tile_right.png", "tile_left.png")
        out.append((name, o, 0))
        if same(-1, 0, 8):
            out.append((name, o, 38))
        if same(1, 0, 8):
            out.append((name, o, -38))
    corners = ((1 | 2, "tile_lt.png", (-38, 38), (-1, -1),
                [("tile_corner_rb.png", -63, 63), ("tile_right.png", -63, 38), ("tile_bottom.png", -38, 63)]),
               (2 | 4, "tile_lb.png", (-38, -38), (1, -1),
                [("tile_corner_rt.png", -63, -63), ("tile_right.png", -63, -38), ("tile_top.png", -38, -63)]),
               (4 | 8, "tile_rb.png", (38, -38), (1, 1),
                [("tile_corner_lt.png", 63, -63), ("tile_left.png", 63, -38), ("tile_top.png", 38, -63)]),
               (8 | 1, "tile_rt.png", (38, 38), (-1, 1),
                [("tile_corner_lb.png", 63, 63), ("tile_left.png", 63, 38), ("tile_bottom.png", 38, 63)]))
    for need, void_name, at, (dr, dc), playable in corners:
        if bits & need != need:
            continue
        if me_void:
            out.append((void_name, at[0], at[1]))
        elif void(r + dr, c + dc):
            out += playable
    return out


def borders(root, target):
    frames = read_atlas(root, "images/img_board")
    rows = [line for line in BORDER_FIXTURE.strip().splitlines()]
    cell = 114
    margin = 60
    board = Image.new("RGBA", (cell * len(rows[0]) + 2 * margin, cell * len(rows) + 2 * margin), (90, 60, 140, 255))
    tile = frames["images/board/tile.png"].resize((cell, cell), Image.LANCZOS)
    tile.putalpha(tile.getchannel("A").point(lambda a: a * 160 // 255))
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch == "#":
                board.alpha_composite(tile, (margin + c * cell, margin + r * cell))
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            cx, cy = margin + c * cell + cell // 2, margin + r * cell + cell // 2
            for name, x, y in border_pieces(rows, r, c):
                piece = frames["images/board/" + name]
                board.alpha_composite(piece, (int(cx + x - piece.width / 2), int(cy - y - piece.height / 2)))
    board.save(target)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
