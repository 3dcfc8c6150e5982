#!/usr/bin/env python3
"""Writes the last chapter of levels (the 25 that close the first release).

    make_late_levels.py --out FILE                  only these levels, {"levels": [...]}
    make_late_levels.py --splice FILE --after N     keep levels 1 to N of FILE and put
                                                    these after them, in place of the rest

They close the release, so whatever follows level N in FILE is theirs to
replace: N is the number of levels before them (50 while the chapter before
them is missing, 75 once it is in).

Each level is drawn as text, one string a row:

cells   .  playable          _  void, pieces fall through   #  wall
        S  always a source   o  drop exit for ingredients
        a-i  portal entrance 1-9 (pieces falling in leave by the exit)
        A-I  portal exit 1-9
pieces  .  random candy      -  empty at the start
        c  chocolate         b  time bomb       B  time bomb in chocolate
        q  question candy    g  gift            i  ice cream
        m  milk bottle       s  iron star       1 2  ingredients
        K k  big cake (anchor top-left, its three other cells)
        L l  big loaf lying (anchor on the left)  T t  standing (anchor on top)
        V W X Y Z  cakes of 1 to 5 layers
        v h d x f  vertical, horizontal stripe, diagonal, cross, colour bomb
layers  .  none   p  paper   P  double paper   w  milk

Time bombs take their countdowns from "timers", in reading order. Belts are
closed loops given as lists of cells in the order pieces travel; the belt
piece of every cell follows from its neighbours on the loop.

Rows or columns beyond the board's height and width are written as 0, as the
game never reads them.
"""
import argparse
import json
import sys

PIECES = {
    '.': 0, '-': 99, 'c': 56, 'b': 35, 'B': 63, 'q': 42, 'g': 49, 'i': 76,
    'm': 77, 's': 78, '1': 79, '2': 80, 'K': 81, 'k': 82, 'L': 83, 'l': 84,
    'T': 1083, 't': 1084, 'V': 71, 'W': 72, 'X': 73, 'Y': 74, 'Z': 75,
    'v': 7, 'h': 14, 'd': 21, 'x': 28, 'f': 70,
}
LAYERS = {'.': 0, 'p': 100, 'P': 200, 'w': 300}
CELLS = {'.': 0, '_': 1, '#': 2, 'S': 3, 'o': 4}

# Belt piece for (side entered from, side left by), as (row, col) steps.
UP, DOWN, LEFT, RIGHT = (-1, 0), (1, 0), (0, -1), (0, 1)
BELTS = {
    (LEFT, RIGHT): 1, (RIGHT, LEFT): 2, (UP, DOWN): 3, (DOWN, UP): 4,
    (DOWN, LEFT): 5, (LEFT, UP): 6, (UP, RIGHT): 7, (RIGHT, DOWN): 8,
    (LEFT, DOWN): 9, (UP, LEFT): 10, (RIGHT, UP): 11, (DOWN, RIGHT): 12,
}


def cell_code(ch):
    if ch in CELLS:
        return CELLS[ch]
    if 'a' <= ch <= 'i':
        return (ord(ch) - ord('a') + 1) * 1000
    if 'A' <= ch <= 'I':
        return (ord(ch) - ord('A') + 1) * 10
    raise ValueError("unknown cell %r" % ch)


def ring(top, left, bottom, right, clockwise=True):
    """The cells round the rectangle's edge, clockwise from its top-left."""
    cells = [(top, c) for c in range(left, right)]
    cells += [(r, right) for r in range(top, bottom)]
    cells += [(bottom, c) for c in range(right, left, -1)]
    cells += [(r, left) for r in range(bottom, top, -1)]
    return cells if clockwise else [cells[0]] + cells[:0:-1]


def belt_grid(loops):
    grid = [[0] * 9 for _ in range(9)]
    for loop in loops:
        n = len(loop)
        for k, (r, c) in enumerate(loop):
            pr, pc = loop[k - 1]
            nr, nc = loop[(k + 1) % n]
            side_in, side_out = (pr - r, pc - c), (nr - r, nc - c)
            if (side_in, side_out) not in BELTS:
                raise ValueError("belt cell (%d, %d) is not between two neighbours" % (r, c))
            grid[r][c] = BELTS[(side_in, side_out)]
    return grid


def pad(rows, fill):
    return [row.ljust(9, fill) for row in rows] + [fill * 9] * (9 - len(rows))


def level(name, cells, pieces, moves, targets, colors=31, layers=None, timers=(),
          belts=(), iron=False, bottles=False):
    H, W = len(cells), len(cells[0])
    for rows in (cells, pieces, layers or []):
        if len(rows) not in (0, H) or any(len(row) != W for row in rows):
            raise ValueError("%s: every grid must be %d rows of %d" % (name, H, W))
    cells, pieces = pad(cells, '#'), pad(pieces, '.')
    layers = pad(layers or [], '.')
    timers = list(timers)
    out = {"Height": H, "Width": W, "movecount": moves, "color": colors,
           "cells": [[0] * 9 for _ in range(9)], "candies": [[0] * 9 for _ in range(9)]}
    for r in range(9):
        for c in range(9):
            if r >= H or c >= W:
                continue
            out["cells"][r][c] = cell_code(cells[r][c])
            v = PIECES[pieces[r][c]] + LAYERS[layers[r][c]]
            if pieces[r][c] in 'bB':
                v += 1000 * timers.pop(0)
            out["candies"][r][c] = v
    if timers:
        raise ValueError("%s: %d countdowns left over" % (name, len(timers)))
    if belts:
        out["conveyer"] = belt_grid(belts)
    entries = [{"target": t, "count": n} for t, n in targets]
    entries += [{"target": 0, "count": 0}] * (4 - len(entries))
    out["targets"] = entries
    out["scores"] = []
    out["generateIronStar"] = iron
    out["generateMilkBottle"] = bottles
    return name, out


# Target codes, named for reading the table below.
COLOR1, COLOR2, COLOR3, COLOR4, COLOR5 = 1, 2, 3, 4, 5
PAPER, MILK, DROP1, DROP2, ICECREAM, CAKE = 7, 8, 9, 10, 11, 12
BIGCAKE, BIGBREAD, IRONSTAR, LINE, CROSS = 13, 14, 15, 16, 18
CROSS_CROSS, LINE_FIVE, DIAG_DIAG = 20, 26, 27

LEVELS = [
    # A stepped pyramid: milk bottles to break while time bombs count down.
    level("ziggurat", [
        "___...___",
        "___...___",
        "__.....__",
        "__.....__",
        "_......._",
        "_......._",
        ".........",
        ".........",
        ".........",
    ], [
        ".........",
        ".........",
        ".........",
        "....b....",
        ".........",
        "..m...m..",
        ".b.....b.",
        ".m..m..m.",
        ".........",
    ], moves=18, timers=(14, 16, 16), bottles=True, targets=[(MILK, 10), (COLOR2, 30)]),

    # A ring round a walled middle, a belt turning just outside the wall,
    # ice cream riding it.
    level("carousel", [
        ".........",
        ".........",
        ".........",
        "...###...",
        "...###...",
        "...###...",
        ".........",
        ".........",
        ".........",
    ], [
        ".........",
        ".........",
        "..i......",
        ".........",
        "......i..",
        ".........",
        "....i....",
        ".........",
        ".........",
    ], moves=22, belts=[ring(2, 2, 6, 6)], targets=[(ICECREAM, 3), (LINE, 5)]),

    # A funnel: two ingredients over gifts down to its spout. Every column
    # ends in an exit, so an ingredient pushed onto a slope can still leave.
    level("funnel", [
        ".........",
        ".........",
        ".........",
        ".........",
        "o.......o",
        "#o.....o#",
        "##o...o##",
        "###...###",
        "###ooo###",
    ], [
        "...1.1...",
        ".........",
        ".g.....g.",
        "....g....",
        "..g...g..",
        ".........",
        ".........",
        ".........",
        ".........",
    ], moves=19, targets=[(DROP1, 2), (COLOR4, 25)]),

    # An H: cakes at the feet of two towers, iron stars falling in, a
    # chocolate-coated bomb on the bridge.
    level("towers-h", [
        "...___...",
        "...___...",
        "...___...",
        ".........",
        ".........",
        ".........",
        "...###...",
        "...###...",
        "...###...",
    ], [
        ".........",
        ".s.....s.",
        ".........",
        ".........",
        "....B....",
        ".........",
        ".........",
        "W.......W",
        "XY.....YX",
    ], moves=25, timers=(22,), iron=True, targets=[(CAKE, 8), (IRONSTAR, 5)]),

    # Peak: the left half empties through portals into the right half, which
    # only the left feeds; an ingredient goes the whole way, over chocolate
    # and down onto paper.
    level("snake", [
        "....#ABCD",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "abcd#oooo",
    ], [
        ".2.......",
        ".........",
        ".........",
        ".........",
        "c..c.....",
        ".cc......",
        ".........",
        ".........",
        ".........",
    ], layers=[
        ".........",
        ".........",
        ".........",
        ".........",
        ".....pppp",
        ".....pPPp",
        ".....pPPp",
        ".....pppp",
        ".....pppp",
    ], moves=23, targets=[(DROP2, 1), (PAPER, 20)]),

    # A plus with a loaf standing in the middle of its foot, question candies
    # round it.
    level("plus", [
        "__.....__",
        "__.....__",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "##.....##",
        "##.....##",
    ], [
        ".........",
        "...q.q...",
        ".........",
        ".q.....q.",
        ".........",
        "....T....",
        "....t....",
        "....t....",
        "....t....",
    ], moves=14, targets=[(BIGBREAD, 1), (COLOR3, 40)]),

    # Holes scattered a knight's move apart; milk under gifts and chocolate.
    level("cheese", [
        ".........",
        "..#......",
        ".....#...",
        ".#.......",
        "....#..#.",
        ".........",
        "..#......",
        "......#..",
        ".........",
    ], [
        ".........",
        ".g.....g.",
        ".........",
        "...c.c...",
        ".........",
        "..g...g..",
        ".........",
        "...c.c...",
        ".........",
    ], layers=[
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "ww.....ww",
        "w.......w",
        "ww.....ww",
    ], moves=22, targets=[(MILK, 8), (COLOR1, 30)]),

    # A U: big cakes at the feet of the arms, time bombs on the bottom.
    level("cup", [
        "...___...",
        "...___...",
        "...___...",
        "...___...",
        "...___...",
        "...___...",
        ".........",
        ".........",
        ".........",
    ], [
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "...b.b...",
        "Kk.....Kk",
        "kk.....kk",
    ], moves=28, timers=(20, 24), targets=[(BIGCAKE, 2), (COLOR2, 25)]),

    # A heart: paper in its middle, ice cream in its lobes, question candies
    # that may turn into more.
    level("heart", [
        "_..._..._",
        ".........",
        ".........",
        ".........",
        "#.......#",
        "##.....##",
        "###...###",
        "####.####",
    ], [
        ".........",
        "..i...i..",
        ".........",
        ".q.....q.",
        ".........",
        ".........",
        ".........",
        ".........",
    ], layers=[
        ".........",
        ".........",
        "...ppp...",
        "..ppppp..",
        "..pPPPp..",
        "..ppppp..",
        "...ppp...",
        "....p....",
    ], moves=13, targets=[(ICECREAM, 2), (PAPER, 25)]),

    # Peak: an octagon with two belt loops turning opposite ways; iron stars,
    # cakes and chocolate.
    level("figure-eight", [
        "__.....__",
        "_......._",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "#.......#",
        "##.....##",
    ], [
        "....s....",
        ".........",
        ".........",
        ".s..c....",
        "....c..s.",
        ".........",
        "..c......",
        ".X.....X.",
        "..Y...Y..",
    ], moves=17, iron=True,
        belts=[ring(1, 1, 3, 3), ring(4, 5, 6, 7, clockwise=False)],
        targets=[(IRONSTAR, 6), (CAKE, 12), (CROSS, 2)]),

    # Breather: a wide, short board and two crosses far apart to bring
    # together.
    level("wide", [
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
    ], [
        ".........",
        ".........",
        "...xx....",
        ".........",
        ".........",
        ".........",
    ], moves=20, targets=[(CROSS_CROSS, 1), (LINE, 4), (COLOR5, 20)]),

    # Three bands in a zigzag: the top band's left end drops by portals to
    # the bottom band; both ingredients and milk bottles. The middle band's
    # right end, over a wall, is an exit too.
    level("zigzag", [
        "......___",
        "......___",
        "abc...___",
        "###......",
        "###......",
        "###...ooo",
        "ABC...###",
        "......###",
        "oooooo###",
    ], [
        ".1..2....",
        "....m....",
        ".........",
        "......m..",
        ".........",
        ".......m.",
        ".........",
        "..m......",
        ".........",
    ], moves=27, bottles=True, targets=[(DROP1, 1), (DROP2, 1), (MILK, 8)]),

    # A V: a lying loaf at its foot, a standing one on its left arm, bombs in
    # chocolate between.
    level("chevron", [
        "...___...",
        "...._....",
        ".........",
        ".........",
        "#.......#",
        "##.....##",
        "##.....##",
        "##.....##",
        "##.....##",
    ], [
        "T........",
        "t........",
        "t........",
        "t...B....",
        ".........",
        "...B.B...",
        ".........",
        ".........",
        "..Llll...",
    ], moves=23, timers=(16, 18, 18), targets=[(BIGBREAD, 2), (COLOR1, 30)]),

    # Three islands: two on top pour through portals into one below; cakes
    # and milk below, ice cream above.
    level("islands", [
        "....#....",
        "....#....",
        "....#....",
        ".ab.#.cd.",
        "#########",
        "##AB.CD##",
        "##.....##",
        "##.....##",
        "##.....##",
    ], [
        ".........",
        ".i.....i.",
        ".........",
        ".........",
        ".........",
        ".........",
        "..X...X..",
        ".........",
        "....W....",
    ], layers=[
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "...w.w...",
        "..w...w..",
        "..w...w..",
    ], moves=30, targets=[(CAKE, 8), (ICECREAM, 2), (MILK, 5)]),

    # Peak: a T; two ingredients start over the stem and fall past bombs,
    # iron stars falling in. The arms of the T end in exits too.
    level("tee", [
        ".........",
        ".........",
        "oo.....oo",
        "##.....##",
        "##.....##",
        "##.....##",
        "##.....##",
        "##.....##",
        "##ooooo##",
    ], [
        "..1...1..",
        ".........",
        ".s.....s.",
        "..b...b..",
        ".........",
        "....s....",
        ".........",
        ".........",
        ".........",
    ], moves=23, timers=(18, 18), iron=True, targets=[(DROP1, 2), (IRONSTAR, 6)]),

    # Breather: a tall, narrow board of paper and two diagonals to pair.
    level("tall", [
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
    ], [
        "......",
        "......",
        "......",
        "......",
        "..dd..",
        "......",
        "......",
        "......",
        "......",
    ], layers=[
        "......",
        "......",
        "......",
        "pppppp",
        "pPPPPp",
        "pPPPPp",
        "pppppp",
        "......",
        "......",
    ], moves=10, targets=[(DIAG_DIAG, 1), (PAPER, 32)]),

    # A frame round a hole pieces fall through; a belt turns round its inner
    # edge with milk bottles, question candies and gifts on it.
    level("frame", [
        ".........",
        ".........",
        ".._____..",
        ".._____..",
        ".._____..",
        ".._____..",
        ".._____..",
        ".........",
        ".........",
    ], [
        ".........",
        ".m..q..g.",
        ".........",
        ".g.....m.",
        ".........",
        ".q.....q.",
        ".........",
        ".m..g..m.",
        ".........",
    ], moves=25, bottles=True, belts=[ring(1, 1, 7, 7)], targets=[(MILK, 10), (COLOR2, 30)]),

    # A staircase: a big cake at its foot, a loaf standing at its head, milk
    # bottles on the steps.
    level("stairs", [
        "...._____",
        ".....____",
        "......___",
        ".......__",
        "#......._",
        "##.......",
        "###......",
        "####.....",
        "#####....",
    ], [
        "T........",
        "t........",
        "t....m...",
        "t........",
        "...m.....",
        ".........",
        ".....m...",
        ".......Kk",
        ".......kk",
    ], moves=25, bottles=True, targets=[(BIGCAKE, 1), (BIGBREAD, 1), (MILK, 8)]),

    # A grid of single holes; chocolate, ice cream and a bomb.
    level("lattice", [
        ".........",
        ".#..#..#.",
        ".........",
        ".........",
        ".#..#..#.",
        ".........",
        ".........",
        ".#..#..#.",
        ".........",
    ], [
        ".........",
        ".........",
        "..c...c..",
        ".i.....i.",
        ".........",
        "...cbc...",
        ".........",
        ".........",
        "....i....",
    ], moves=15, timers=(16,), targets=[(ICECREAM, 3), (COLOR5, 30)]),

    # Peak: a board split in two whose portals turn the columns round by
    # four; two second ingredients, cakes and double paper below.
    level("twist", [
        ".........",
        ".........",
        ".........",
        "abcdefghi",
        "#########",
        "FGHIABCDE",
        ".........",
        ".........",
        "ooooooooo",
    ], [
        "..2...2..",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "X.......X",
        ".........",
        ".........",
    ], layers=[
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "..PPPPP..",
        "..p...p..",
        ".........",
    ], moves=16, targets=[(DROP2, 2), (PAPER, 12), (CAKE, 6)]),

    # Breather: battlements on top; stripes, a cross and a colour bomb to
    # fire together.
    level("battlements", [
        "._._._._.",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
    ], [
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".fv......",
        ".........",
        ".........",
        ".........",
    ], moves=12, targets=[(LINE_FIVE, 1), (COLOR3, 45)]),

    # A comb hanging from the top; an ingredient comes down each gap onto a
    # belt along the bottom that carries it to the exits in the corners.
    level("comb", [
        "..#...#..",
        "..#...#..",
        "..#...#..",
        "..#...#..",
        ".........",
        ".........",
        ".........",
        ".........",
        "o.......o",
    ], [
        ".1.....1.",
        ".........",
        ".........",
        "....c....",
        "...c.c...",
        ".........",
        ".........",
        ".........",
        ".........",
    ], moves=13, belts=[ring(7, 0, 8, 8)], targets=[(DROP1, 2), (COLOR4, 40)]),

    # Shelves on both sides; loaves lying on the floor under milk, iron stars
    # falling in.
    level("shelves", [
        ".........",
        ".........",
        ".........",
        "###...###",
        ".........",
        ".........",
        "###...###",
        ".........",
        ".........",
    ], [
        ".s.....s.",
        ".........",
        ".........",
        ".........",
        "....s....",
        ".........",
        ".........",
        ".........",
        "Llll.Llll",
    ], layers=[
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "ww.www.ww",
        ".........",
    ], moves=27, iron=True, targets=[(BIGBREAD, 2), (MILK, 6), (IRONSTAR, 6)]),

    # A chimney: portals lead through the walled middle; gifts, question
    # candies, ice cream and bombs.
    level("chimney", [
        ".........",
        ".........",
        "...abc...",
        "...###...",
        "...###...",
        "...###...",
        "...ABC...",
        ".........",
        ".........",
    ], [
        ".........",
        ".g.....g.",
        "....i....",
        ".q.....q.",
        ".........",
        "..b...b..",
        ".........",
        ".g..i..g.",
        ".........",
    ], moves=16, timers=(16, 18), targets=[(ICECREAM, 2), (COLOR1, 40)]),

    # Finale: two islands pour crosswise through portals onto the floor: an
    # ingredient of each kind, cakes and chocolate below, ice cream above.
    level("crossing", [
        "...._....",
        "...._....",
        "...._....",
        "abcd_efgh",
        "####_####",
        "EFGH.ABCD",
        ".........",
        ".........",
        "ooooooooo",
    ], [
        ".1.....2.",
        ".........",
        "..i...i..",
        ".........",
        ".........",
        ".........",
        "..c...c..",
        "W..c.c..W",
        ".........",
    ], moves=35, targets=[(DROP1, 1), (DROP2, 1), (CAKE, 4), (ICECREAM, 2)]),
]


# Star scores for one, two and three stars, from the planner's winning scores
# over seeds 1-150 (sugarloom-sim --validate --runs 150 --suggest-stars).
STARS = {
    "ziggurat": (10500, 19000, 23000),
    "carousel": (18000, 31500, 41000),
    "funnel": (10500, 24500, 34000),
    "towers-h": (10000, 18500, 23500),
    "snake": (14500, 30500, 38500),
    "plus": (13500, 26000, 33500),
    "cheese": (11000, 24000, 29500),
    "cup": (9500, 22500, 27000),
    "heart": (7000, 15500, 20500),
    "figure-eight": (21000, 31000, 40500),
    "wide": (13500, 25000, 29000),
    "zigzag": (12000, 20500, 25000),
    "chevron": (12500, 23500, 29500),
    "islands": (11000, 23000, 26000),
    "tee": (13000, 22000, 26500),
    "tall": (9000, 15500, 20500),
    "frame": (9500, 16500, 21500),
    "stairs": (10500, 19500, 24500),
    "lattice": (7500, 18500, 25000),
    "twist": (13500, 22500, 31000),
    "battlements": (19000, 33500, 42500),
    "comb": (12500, 23000, 31000),
    "shelves": (15500, 26500, 30500),
    "chimney": (10500, 21500, 29500),
    "crossing": (12500, 29500, 36500),
}


def dump_level(lv):
    """One level in the shipped file's layout: grids a row a line."""
    lines = ["  {"]
    items = []
    for key, value in lv.items():
        if key in ("cells", "candies", "conveyer"):
            rows = ",\n".join("      " + json.dumps(row) for row in value)
            items.append('    "%s": [\n%s\n    ]' % (key, rows))
        elif key == "targets":
            items.append('    "targets": [%s]' % ", ".join(
                '{"target": %d, "count": %d}' % (t["target"], t["count"]) for t in value))
        else:
            items.append('    "%s": %s' % (key, json.dumps(value)))
    lines.append(",\n".join(items))
    lines.append("  }")
    return "\n".join(lines)


def dump_file(levels):
    return '{"levels": [\n' + ",\n".join(dump_level(lv) for lv in levels) + "\n]}\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", help="write only these levels to this file")
    ap.add_argument("--splice", help="the level file to put them into")
    ap.add_argument("--after", type=int,
                    help="with --splice: the number of levels of FILE that come before them")
    args = ap.parse_args()
    levels = []
    for name, lv in LEVELS:
        lv["scores"] = list(STARS.get(name, (500, 1000, 1500)))
        levels.append(lv)
    if args.out:
        with open(args.out, "w") as f:
            f.write(dump_file(levels))
    if args.splice:
        if args.after is None:
            ap.error("--splice needs --after N")
        with open(args.splice) as f:
            doc = json.load(f)
        kept = doc["levels"][:args.after]
        if len(kept) < args.after:
            sys.exit("make_late_levels.py: %s has only %d levels" % (args.splice, len(kept)))
        with open(args.splice, "w") as f:
            f.write(dump_file(kept + levels))
    if not args.out and not args.splice:
        ap.error("give --out or --splice")


if __name__ == "__main__":
    main()
