#!/usr/bin/env python3
"""Levels 51-75, drawn as text and written into the level file.

    python3 tools/levels/levels_51_75.py [--levels assets/levels.txt] [--out FILE]

Keeps levels 1-50 (and anything after 75) as they are and puts these 25 in
places 51-75; `--out` writes a file of only these levels, for quick sims.
The whole file is written in the layout of the hand-made levels, so the
levels it keeps come out byte for byte as they were; it refuses a file in
another layout rather than reflow it. Edit levels 51-75 here, not in the file:
a rewrite puts back what this script says.

Star scores are the ones `sugarloom-sim --validate FILE --runs 50
--suggest-stars` gives (tools/levels/README.md); set them again after a change
to a level's moves or targets.

A board is a list of rows of one character per cell; their count and length
are the board's height and width, and the grids are padded to 9 x 9 with
zeros outside it:
  .  playable            _  void, pieces fall through    #  wall
  S  always a source     X  drop exit for ingredients
  A-I  entrance of portal 1-9           a-i  exit of portal 1-9
On a level with ingredients every column ends in a drop exit: an ingredient
that comes to rest on a bottom cell that is not one can never leave.
Pieces are space-separated tokens, one per playable cell:
  .  random candy        -  empty at the start (filled by the first drop)
  v h dg cr  striped vertical/horizontal, diagonal, cross    F  colour bomb
  q  question            g  gift           ch  chocolate
  bN  time bomb, N moves to go             cbN  chocolate time bomb
  k1-k5  cake            ic  ice cream     mb  milk bottle   x  iron star
  D1 D2  ingredients
  BC bc  big cake (anchor top-left, then its three other cells)
  BL bl  big loaf lying (anchor left)      BS bs  big loaf standing (anchor top)
Layers, one character per cell: . none, 1 paper, 2 double paper, m milk.
Belts, one character per cell: . none, 1-9 a b c for belt codes 1-12.
"""
import argparse
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

CELL = {'.': 0, '_': 1, '#': 2, 'S': 3, 'X': 4}
PIECE = {'.': 0, '-': 99, 'v': 7, 'h': 14, 'dg': 21, 'cr': 28, 'q': 42, 'g': 49, 'ch': 56,
         'F': 70, 'k1': 71, 'k2': 72, 'k3': 73, 'k4': 74, 'k5': 75, 'ic': 76, 'mb': 77, 'x': 78,
         'D1': 79, 'D2': 80, 'BC': 81, 'bc': 82, 'BL': 83, 'bl': 84, 'BS': 1083, 'bs': 1084}
LAYER = {'.': 0, '1': 100, '2': 200, 'm': 300}
BELT = {'.': 0, 'a': 10, 'b': 11, 'c': 12}


def colours(n):
    return (1 << n) - 1


def cell_code(ch):
    if ch in CELL:
        return CELL[ch]
    if 'A' <= ch <= 'I':
        return (ord(ch) - ord('A') + 1) * 1000
    if 'a' <= ch <= 'i':
        return (ord(ch) - ord('a') + 1) * 10
    raise ValueError('unknown cell mark %r' % ch)


def piece_code(tok):
    if tok in PIECE:
        return PIECE[tok]
    if tok.startswith('cb'):
        return int(tok[2:]) * 1000 + 63
    if tok.startswith('b'):
        return int(tok[1:]) * 1000 + 35
    raise ValueError('unknown piece %r' % tok)


def grid(rows, width, decode, split):
    out = [[0] * 9 for _ in range(9)]
    for r, row in enumerate(rows):
        items = row.split() if split else list(row)
        if len(items) != width:
            raise ValueError('row %d has %d cells, not %d: %r' % (r, len(items), width, row))
        for c, item in enumerate(items):
            out[r][c] = decode(item)
    return out


def belt_code(ch):
    return BELT[ch] if ch in BELT else int(ch)


def build(d):
    h = len(d['board'])
    w = len(d['board'][0])
    cells = grid(d['board'], w, cell_code, False)
    pieces = grid(d.get('pieces', [' '.join('.' * w)] * h), w, piece_code, True)
    if 'layers' in d:
        layers = grid(d['layers'], w, lambda ch: LAYER[ch], False)
        for r in range(9):
            for c in range(9):
                pieces[r][c] += layers[r][c]
    level = {'Height': h, 'Width': w, 'movecount': d['moves'], 'color': colours(d.get('colours', 5)),
             'cells': cells, 'candies': pieces}
    if 'belts' in d:
        level['conveyer'] = grid(d['belts'], w, belt_code, False)
    targets = [{'target': t, 'count': n} for t, n in d['targets']]
    targets += [{'target': 0, 'count': 0}] * (4 - len(targets))
    level['targets'] = targets
    level['scores'] = d['stars']
    level['generateIronStar'] = d.get('iron', False)
    level['generateMilkBottle'] = d.get('bottles', False)
    return level


# Rectangular belt loops, clockwise or not, from the top-left corner (r0, c0) to
# the bottom-right one (r1, c1), drawn into a belt grid.
def loop(rows, r0, c0, r1, c1, clockwise=True):
    g = [list(row) for row in rows]
    def put(r, c, code):
        g[r][c] = '%x' % code if code >= 10 else str(code)
    for c in range(c0 + 1, c1):
        put(r0, c, 1 if clockwise else 2)
        put(r1, c, 2 if clockwise else 1)
    for r in range(r0 + 1, r1):
        put(r, c1, 3 if clockwise else 4)
        put(r, c0, 4 if clockwise else 3)
    if clockwise:
        put(r0, c0, 12); put(r0, c1, 9); put(r1, c1, 10); put(r1, c0, 11)
    else:
        put(r0, c0, 8); put(r0, c1, 5); put(r1, c1, 6); put(r1, c0, 7)
    return [''.join(row) for row in g]


def blank(h, w):
    return ['.' * w] * h


def pieces(h, w, placed):
    """Token rows with random candies everywhere except the cells of placed."""
    rows = [['.'] * w for _ in range(h)]
    for (r, c), tok in placed.items():
        rows[r][c] = tok
    return [' '.join(row) for row in rows]


def layers(h, w, boxes):
    """Layer rows from (top, left, bottom, right, mark) boxes, later ones on top."""
    rows = [['.'] * w for _ in range(h)]
    for r0, c0, r1, c1, mark in boxes:
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                rows[r][c] = mark
    return [''.join(row) for row in rows]


def big_cake(r, c):
    return {(r, c): 'BC', (r, c + 1): 'bc', (r + 1, c): 'bc', (r + 1, c + 1): 'bc'}


def loaf_lying(r, c):
    return {(r, c): 'BL', (r, c + 1): 'bl', (r, c + 2): 'bl', (r, c + 3): 'bl'}


def loaf_standing(r, c):
    return {(r, c): 'BS', (r + 1, c): 'bs', (r + 2, c): 'bs', (r + 3, c): 'bs'}


def merged(*dicts):
    out = {}
    for d in dicts:
        out.update(d)
    return out


# ---------------------------------------------------------------------------
# The levels

DESIGNS = []

FULL = ['.' * 9] * 9

# 51: a board with cut corners; bombs to defuse while gifts open into stripes.
DESIGNS.append(dict(
    moves=20, targets=[(2, 35), (16, 4)], stars=[15500, 31000, 41500],
    board=['__.....__', '_......._', '.........', '.........', '.........',
           '.........', '.........', '#.......#', '##.....##'],
    pieces=pieces(9, 9, {(1, 3): 'b16', (1, 5): 'b16', (4, 1): 'g', (4, 7): 'g',
                         (6, 3): 'g', (6, 5): 'g'})))

# 52: a diamond whose heart is paper, the middle of it double and under chocolate.
DIAMOND = ['___...___', '__.....__', '_......._', '.........', '.........',
           '.........', '#.......#', '##.....##', '###...###']
DESIGNS.append(dict(
    moves=12, targets=[(7, 34)], stars=[7500, 16000, 21000], board=DIAMOND,
    pieces=pieces(9, 9, {(3, 3): 'ch', (3, 5): 'ch', (5, 3): 'ch', (5, 5): 'ch', (4, 4): 'ch'}),
    layers=layers(9, 9, [(2, 2, 6, 6, '1'), (3, 3, 5, 5, '2')])))

# 53: two halves side by side; the left one pours through portals into the
# top of the right one, whose floor is milk, and refills bring bottles.
DESIGNS.append(dict(
    moves=12, targets=[(8, 24), (1, 20)], stars=[8000, 15000, 19500], bottles=True,
    board=['....#abcd'] + ['....#....'] * 7 + ['ABCD#....'],
    layers=layers(9, 9, [(3, 5, 8, 8, 'm')])))

# 54: a belt ring carries question candies round iron stars.
DESIGNS.append(dict(
    moves=16, colours=6, targets=[(15, 10), (3, 30)], stars=[16000, 24000, 32000], board=FULL, iron=True,
    pieces=pieces(9, 9, {(3, 3): 'x', (3, 5): 'x', (5, 3): 'x', (5, 5): 'x', (4, 4): 'x',
                         (1, 4): 'q', (7, 4): 'q', (4, 1): 'q', (4, 7): 'q'}),
    belts=loop(blank(9, 9), 1, 1, 7, 7)))

# 55: an hourglass with a big cake and a lying loaf on its floor and cakes above.
DESIGNS.append(dict(
    moves=18, targets=[(13, 1), (14, 1), (12, 8)], stars=[15500, 23000, 30000],
    board=['.........', '.........', '#.......#', '##.....##', '###...###', '##.....##',
           '#.......#', '.........', '.........'],
    pieces=pieces(9, 9, merged(big_cake(7, 0), loaf_lying(8, 5),
                               {(1, 1): 'k3', (1, 7): 'k3', (0, 4): 'k2'}))))

# 56: a plus-shaped breather with ice cream on its four arms.
PLUS = ['__.....__', '__.....__', '.........', '.........', '.........', '.........',
        '.........', '##.....##', '##.....##']
DESIGNS.append(dict(
    moves=16, targets=[(11, 4), (4, 30)], stars=[8000, 22500, 27000], board=PLUS,
    pieces=pieces(9, 9, {(4, 0): 'ic', (4, 8): 'ic', (6, 4): 'ic', (2, 4): 'ic'})))

# 57: ingredients that a belt across the middle carries sideways.
DESIGNS.append(dict(
    moves=11, targets=[(9, 2)], stars=[12000, 27500, 37500],
    board=['.........'] * 8 + ['XXXXXXXXX'],
    pieces=pieces(9, 9, {(0, 2): 'D1', (0, 6): 'D1', (6, 1): 'ch', (6, 4): 'ch', (6, 7): 'ch'}),
    belts=['.........'] * 4 + ['111111111'] + ['.........'] * 4))

# 58: chocolate bombs in a chocolate floor under a hole; a stripes to make.
DESIGNS.append(dict(
    moves=24, targets=[(16, 2), (5, 30)], stars=[16000, 24500, 28000],
    board=['.........'] * 3 + ['...___...'] * 3 + ['.........'] * 3,
    pieces=pieces(9, 9, {(7, 2): 'cb20', (7, 6): 'cb20', (7, 3): 'ch', (7, 5): 'ch',
                         (8, 2): 'ch', (8, 6): 'ch', (6, 1): 'ch', (6, 7): 'ch'})))

# 59: milk on top, paper below, five walls in an X between them.
DESIGNS.append(dict(
    moves=17, targets=[(8, 16), (7, 16)], stars=[9500, 25500, 32500],
    board=['.........', '.........', '..#...#..', '.........', '....#....', '.........',
           '..#...#..', '.........', '.........'],
    layers=layers(9, 9, [(0, 0, 1, 8, 'm'), (7, 0, 8, 8, '1')])))

# 60: both ingredients across a board split by portals that shift three columns,
# with iron stars coming in the refills.
DESIGNS.append(dict(
    moves=19, targets=[(9, 1), (10, 1), (15, 6)], stars=[12000, 19500, 27000], iron=True,
    board=['.........', '.........', '.........', 'ABCDEFGHI', '#########', 'ghiabcdef',
           '.........', '.........', 'XXXXXXXXX'],
    pieces=pieces(9, 9, {(0, 1): 'D1', (0, 7): 'D2', (2, 4): 'x', (6, 2): 'x', (6, 6): 'x'})))

# 61: a ring round a hole, gifts at its corners; stripes to pair.
DESIGNS.append(dict(
    moves=20, colours=4, targets=[(17, 3), (1, 30)], stars=[24500, 57000, 75500],
    board=['.........'] * 3 + ['...###...'] * 3 + ['.........'] * 3,
    pieces=pieces(9, 9, {(1, 1): 'g', (1, 7): 'g', (7, 1): 'g', (7, 7): 'g'})))

# 62: two standing loaves guard a paper floor.
DESIGNS.append(dict(
    moves=12, targets=[(14, 2), (7, 24)], stars=[11000, 23500, 32000],
    board=['_......._'] + ['.........'] * 8,
    pieces=pieces(9, 9, merged(loaf_standing(5, 0), loaf_standing(5, 8))),
    layers=layers(9, 9, [(5, 1, 8, 7, '1')])))

# 63: question candies ride a belt round ice cream.
DESIGNS.append(dict(
    moves=18, targets=[(11, 3), (18, 2)], stars=[19500, 38500, 61500],
    board=['.........'] * 8,
    pieces=pieces(8, 9, {(3, 3): 'ic', (3, 5): 'ic', (4, 4): 'ic',
                         (1, 2): 'q', (1, 6): 'q', (6, 2): 'q', (6, 6): 'q'}),
    belts=loop(blank(8, 9), 1, 0, 6, 8, clockwise=False)))

# 64: cakes and bombs on a diamond.
DESIGNS.append(dict(
    moves=14, targets=[(12, 12), (5, 30)], stars=[11000, 18000, 21000], board=DIAMOND,
    pieces=pieces(9, 9, {(4, 2): 'k4', (4, 6): 'k4', (2, 4): 'k2', (6, 4): 'k2',
                         (1, 3): 'b14', (1, 5): 'b14'})))

# 65: two towers under one roof; the refills bring iron stars and milk bottles,
# chocolate holds the towers' floors.
DESIGNS.append(dict(
    moves=13, targets=[(8, 16), (15, 8)], stars=[6500, 10000, 15000], iron=True, bottles=True,
    board=['.........'] * 3 + ['....#....'] * 6,
    pieces=pieces(9, 9, {(6, 1): 'ch', (6, 3): 'ch', (6, 5): 'ch', (6, 7): 'ch', (1, 4): 'x',
                         (3, 1): 'x', (3, 7): 'x'}),
    layers=layers(9, 9, [(7, 0, 8, 3, 'm'), (7, 5, 8, 8, 'm')])))

# 66: a low, wide breather with a belt up each side.
DESIGNS.append(dict(
    moves=10, colours=4, targets=[(1, 40), (2, 40), (16, 4)], stars=[21000, 43000, 76500],
    board=['.........'] * 7,
    belts=['4.......3'] * 7))

# 67: two second ingredients past walls and chocolate.
DESIGNS.append(dict(
    moves=26, targets=[(10, 2)], stars=[16500, 37000, 46000],
    board=['.........', '.........', '.........', '.........', '.#..#..#.', '.........',
           '.........', '.........', 'XXXXXXXXX'],
    pieces=pieces(9, 9, {(0, 2): 'D2', (0, 6): 'D2', (6, 2): 'ch', (6, 6): 'ch', (7, 4): 'ch',
                         (3, 0): 'ch', (3, 8): 'ch'})))

# 68: two big cakes on a floor of double paper.
DESIGNS.append(dict(
    moves=11, targets=[(13, 2), (7, 30)], stars=[12500, 23500, 32500],
    board=['.........'] * 7 + ['#.......#', '#.......#'],
    pieces=pieces(9, 9, merged(big_cake(7, 1), big_cake(7, 6))),
    layers=layers(9, 9, [(5, 0, 6, 8, '2')])))

# 69: gifts and chocolate bombs; two stripes to pair.
DESIGNS.append(dict(
    moves=13, colours=4, targets=[(24, 1), (3, 25)], stars=[24500, 54500, 104500],
    board=['.........', '.........', '.#.....#.', '.........', '.........', '.........',
           '.#.....#.', '.........', '.........'],
    pieces=pieces(9, 9, {(4, 1): 'cb16', (4, 7): 'cb16', (3, 1): 'ch', (5, 1): 'ch',
                         (3, 7): 'ch', (5, 7): 'ch', (0, 2): 'g', (0, 6): 'g', (8, 4): 'g'})))

# 70: an ingredient down through portals and a belt, past ice cream and iron stars.
DESIGNS.append(dict(
    moves=9, targets=[(9, 1), (11, 2), (15, 4)], stars=[8000, 14000, 20000],
    board=['.........', '.........', '.........', 'ABCDEFGHI', '#########', 'ihgfedcba',
           '.........', '.........', 'XXXXXXXXX'],
    pieces=pieces(9, 9, {(0, 4): 'D1', (7, 1): 'ic', (7, 7): 'ic', (1, 1): 'x', (1, 7): 'x',
                         (6, 3): 'x', (6, 5): 'x'}),
    belts=['.........', '111111111'] + ['.........'] * 7))

# 71: an X of walls; diagonals and stripes to make.
DESIGNS.append(dict(
    moves=16, colours=4, targets=[(17, 3), (16, 4), (2, 25)], stars=[34500, 56000, 68500],
    board=['.........', '.#.....#.', '..#...#..', '.........', '.........', '.........',
           '..#...#..', '.#.....#.', '.........']))

# 72: milk under the floor, ice cream and question candies round a hole.
DESIGNS.append(dict(
    moves=24, targets=[(8, 20), (11, 3)], stars=[18000, 35000, 43000],
    board=['.........'] * 3 + ['...#.#...', '.........', '...#.#...'] + ['.........'] * 3,
    pieces=pieces(9, 9, {(4, 2): 'ic', (4, 6): 'ic', (2, 4): 'q', (6, 4): 'q', (1, 1): 'q',
                         (1, 7): 'q'}),
    layers=layers(9, 9, [(6, 0, 8, 8, 'm')])))

# 73: tall cakes inside a belt loop, iron stars riding it.
DESIGNS.append(dict(
    moves=9, colours=6, targets=[(12, 11), (15, 18)], stars=[8000, 13000, 17500], board=FULL, iron=True,
    pieces=pieces(9, 9, {(4, 4): 'k5', (4, 2): 'k3', (4, 6): 'k3', (2, 1): 'x', (2, 7): 'x',
                         (6, 1): 'x', (6, 7): 'x', (2, 4): 'x', (6, 4): 'x'}),
    belts=loop(blank(9, 9), 2, 1, 6, 7)))

# 74: two lying loaves on the floor, a big cake in the middle, bombs above.
DESIGNS.append(dict(
    moves=12, targets=[(14, 2), (13, 1), (1, 20)], stars=[13500, 24500, 35500], board=FULL,
    pieces=pieces(9, 9, merged(loaf_lying(8, 0), loaf_lying(8, 5), big_cake(3, 3),
                               {(1, 2): 'b18', (1, 6): 'b18'}))))

# 75: both ingredients through portals past chocolate, paper at the bottom.
DESIGNS.append(dict(
    moves=15, targets=[(9, 1), (10, 1), (7, 20)], stars=[12000, 24500, 32500],
    board=['.........', '.........', 'AB.....CD', '##.....##', 'ab.....cd', '.........',
           '.........', '.........', 'XXXXXXXXX'],
    pieces=pieces(9, 9, {(0, 2): 'D1', (0, 6): 'D2', (5, 2): 'ch', (5, 4): 'ch', (5, 6): 'ch',
                         (4, 3): 'ch', (4, 5): 'ch'}),
    layers=layers(9, 9, [(6, 0, 8, 8, '1')])))


# ---------------------------------------------------------------------------
# Writing in the hand-made layout

def fmt_grid(name, g):
    rows = ',\n'.join('      [' + ', '.join(str(x) for x in row) + ']' for row in g)
    return '    "%s": [\n%s\n    ]' % (name, rows)


def fmt_level(l):
    parts = ['    "Height": %d' % l['Height'], '    "Width": %d' % l['Width'],
             '    "movecount": %d' % l['movecount'], '    "color": %d' % l['color'],
             fmt_grid('cells', l['cells']), fmt_grid('candies', l['candies'])]
    if 'conveyer' in l:
        parts.append(fmt_grid('conveyer', l['conveyer']))
    parts.append('    "targets": [' + ', '.join('{"target": %d, "count": %d}' % (t['target'], t['count'])
                                              for t in l['targets']) + ']')
    parts.append('    "scores": [' + ', '.join(str(s) for s in l['scores']) + ']')
    parts.append('    "generateIronStar": %s' % ('true' if l['generateIronStar'] else 'false'))
    parts.append('    "generateMilkBottle": %s' % ('true' if l['generateMilkBottle'] else 'false'))
    return '  {\n' + ',\n'.join(parts) + '\n  }'


def fmt_file(levels):
    return '{"levels": [\n' + ',\n'.join(fmt_level(l) for l in levels) + '\n]}\n'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--levels', default=os.path.join(ROOT, 'assets', 'levels.txt'))
    ap.add_argument('--out')
    a = ap.parse_args()
    mine = [build(d) for d in DESIGNS]
    if a.out:
        with open(a.out, 'w') as f:
            f.write(fmt_file(mine))
        return
    with open(a.levels) as f:
        text = f.read()
    old = json.loads(text)['levels']
    if fmt_file(old) != text:
        raise SystemExit('%s is not in the usual layout; refusing to rewrite it' % a.levels)
    rest = old[75:] if len(old) >= 75 else old[50:]
    with open(a.levels, 'w') as f:
        f.write(fmt_file(old[:50] + mine + rest))


if __name__ == '__main__':
    main()
