"""The level map: its two scene files (the header overlay and the pieces the
map is built from), the decorations that move on it, and its pictures.

The map is a candy land seen from above, climbing up the screen: a cream
road winds through meadows, and the level buttons sit on it. Four level
pieces ("seg1" to "seg4", 720 x 1280 units each) repeat upward endlessly
over a bottom piece ("seg0", 720 x 640), so every piece begins and ends with
the same ground colour and with the road crossing its edge at x = 360, the
same width and at the same angle (straight up): any piece joins any other.

A piece is a plain group, anchored at its centre, holding its picture
(drawn at half size and shown at scale 2), its "level" container of level
nodes ("button", "label", "star"), bottom to top, and its "ani" group of
decorations. Each decoration is a nested scene file with its own looping
timeline, which the game restarts whenever it has stopped.

The header: lives (with the countdown under them) and coins at the top, the
settings and map-overview buttons at the bottom corners, the map button
showing the stars earned and, under it, the most there are.
"""

import math

import screen_art as art
from scenes import Timeline, document, group, label, node, sprite
from screens import TTF, WHITE, button
from svg import path_of, regular_star, rounded_rect

MAP = "images/map/"
PIECE_SIZE = (720, 1280)
BASE_SIZE = (720, 640)
ROAD_X = 360
ROAD_WIDTH = 64

# Level node centres per piece, bottom to top, in the piece's units (y up).
# The road runs through each, entering and leaving every piece at x = 360.
LEVELS = {
    1: [(360, 150), (540, 380), (380, 620), (190, 860), (330, 1110)],
    2: [(480, 140), (250, 360), (200, 620), (450, 820), (540, 1080)],
    3: [(250, 160), (470, 380), (560, 640), (330, 860), (190, 1100)],
    4: [(420, 150), (560, 400), (340, 620), (160, 850), (300, 1090)],
}
# Decorations per piece: (file, position).
DECOR = {
    1: [("balloon", (120, 300)), ("sparkle", (600, 980)), ("lollipop", (610, 640))],
    2: [("lollipop", (100, 900)), ("balloon", (620, 540)), ("sparkle", (120, 160))],
    3: [("sparkle", (600, 1140)), ("lollipop", (110, 520)), ("balloon", (640, 240))],
    4: [("balloon", (600, 760)), ("sparkle", (120, 1000)), ("lollipop", (620, 150))],
}
# Ground per piece: the edge colour is shared so pieces join; the middle tint
# tells the pieces apart.
GROUND_EDGE = "#9ee27a"
GROUND_MIDDLE = {0: "#a8e684", 1: "#b4ea8a", 2: "#f6c0dc", 3: "#cdb8f4", 4: "#a8e8d0"}


# Scene files ------------------------------------------------------------------

def level_node(index, at):
    return group("level_%d" % (index + 1), [
        button("button", MAP + "level_button.png", (0, 0), imagePressed=MAP + "level_button_down.png",
               imageDisabled=MAP + "level_button_locked.png"),
        label("label", str(index + 1), position=[0, 4], scale=0.62, z=1),
        sprite("star", MAP + "star3.png", position=[0, -44], scale=0.85, z=2),
    ], position=list(at))


def decoration(kind, at, index):
    return node("sceneFile", "deco_%d" % (index + 1), file="scene/map_%s.csb" % kind, position=list(at),
                tag=index + 1)


def piece(number):
    size = PIECE_SIZE if number else BASE_SIZE
    children = [sprite("bg", MAP + "seg%d.png" % number, position=[size[0] / 2, size[1] / 2], scale=2)]
    if number:
        levels = [level_node(i, at) for i, at in enumerate(LEVELS[number])]
        children.append(group("level", levels, z=2))
        children.append(group("ani", [decoration(kind, at, i) for i, (kind, at) in enumerate(DECOR[number])],
                              z=1))
    return group("seg%d" % number, children, size=list(size), anchor=[0.5, 0.5])


def level_select_scene():
    lock = sprite("maplock", MAP + "maplock.png", position=[360, 640], scale=2)
    return document(group("Scene", [piece(n) for n in range(5)] + [lock], size=[720, 1280]))


def _bar(name, image, icon, plus_x, children):
    return sprite(name, image, position=None, children=[
        sprite("icon", icon, position=[28, 36], scale=1.2, z=1),
        button("button", MAP + "btn_plus.png", (plus_x, 36), z=1),
    ] + children)


# The corner buttons' centres and their captions' middle line, in design
# units above the bottom edge; where the star count and the total meet,
# from the map button's centre, and half the gap between them; their scale.
CORNER_Y = 104
CAPTION_Y = 36
STAR_JOIN = -14
STAR_GAP = 4
STAR_SCALE = 0.44


def level_select():
    energy = _bar("energy_bar", MAP + "bar.png", "images/ui/life.png", 200, [
        label("lbl_energy", "5/5", position=[112, 44], scale=0.6),
        node("textLabel", "lbl_time", text="Full", font=TTF, fontSize=20, position=[112, 16],
             dimensions=[150, 26], hAlign="center", vAlign="center", color=WHITE),
    ])
    energy["position"] = [150, 1228]
    coins = _bar("coin_bar", MAP + "bar.png", "images/ui/coin.png", 200, [
        label("lbl_coin", "0", position=[112, 36], scale=0.6),
    ])
    coins["position"] = [570, 1228]
    # The corner buttons keep their captions a finger's breadth above the
    # bottom edge: the game pins the header to the screen's edges, and a
    # caption hanging lower is cut off by a window taller than 9:16. The
    # stars read as one line under the map button, "53 / 600", joined a
    # little left of the button's centre so that the longer half, the
    # total, keeps clear of the screen's right edge.
    option = button("btn_option", MAP + "btn_option.png", (76, CORNER_Y), children=[
        node("textLabel", "label", text="Settings", font=TTF, fontSize=20,
             position=[55, CAPTION_Y - CORNER_Y + 55], dimensions=[140, 28], hAlign="center",
             vAlign="center", color=WHITE),
    ])
    stars = button("btn_map", MAP + "btn_map.png", (644, CORNER_Y), children=[
        label("count", "0", position=[55 + STAR_JOIN - STAR_GAP, CAPTION_Y - CORNER_Y + 55],
              scale=STAR_SCALE, anchor=[1, 0.5]),
    ])
    total = label("total", "/ 0", position=[644 + STAR_JOIN + STAR_GAP, CAPTION_Y], scale=STAR_SCALE,
                  anchor=[0, 0.5])
    ui = group("ui", [energy, coins, option, stars, total], size=[720, 1280])
    return document(group("Scene", [ui], size=[720, 1280]))


def _looping(root, build):
    tl = Timeline()
    build(tl)
    tl.animation("idle", 0, tl_end(tl))
    return document(root, tl)


def tl_end(tl):
    return max(frame for keys in tl.tracks.values() for frame in keys)


def balloon():
    root = group("balloon", [sprite("body", MAP + "deco_balloon.png", position=[0, 0])])

    def build(tl):
        tl.keys("body", "position", [(0, [0, 0], "sineInOut"), (90, [0, 14], "sineInOut"), (180, [0, 0])])
        tl.keys("body", "rotation", [(0, -4, "sineInOut"), (90, 4, "sineInOut"), (180, -4)])
    return _looping(root, build)


def sparkle():
    root = group("sparkle", [sprite("star_%d" % i, MAP + "deco_sparkle.png", position=list(at), scale=s)
                             for i, (at, s) in enumerate((((0, 0), 1.0), ((34, 26), 0.6), ((-30, 30), 0.5)))])

    def build(tl):
        for i in range(3):
            start = i * 30
            path = "star_%d" % i
            tl.keys(path, "opacity", [(start, 60, "sineInOut"), (start + 45, 255, "sineInOut"), (start + 90, 60)])
            tl.keys(path, "rotation", [(0, 0), (120, 90)])
        tl.keys("star_0", "opacity", [(120, 60)])
    return _looping(root, build)


def lollipop():
    root = group("lollipop", [sprite("stick", MAP + "deco_stick.png", position=[0, -40]),
                              sprite("head", MAP + "deco_lollipop.png", position=[0, 10])])

    def build(tl):
        tl.keys("head", "rotation", [(0, 0), (240, 360)])
    return _looping(root, build)


def catalogue():
    return {
        "scene/LevelSelect.csb": level_select,
        "scene/LevelSelectScene.csb": level_select_scene,
        "scene/map_balloon.csb": balloon,
        "scene/map_sparkle.csb": sparkle,
        "scene/map_lollipop.csb": lollipop,
    }


# Pieces -----------------------------------------------------------------------
# Drawn at half size in units of 360 x 640 (y down); design point (x, y) of a
# 1280-unit piece is unit (x / 2, (height - y) / 2).

def _to_units(at, height):
    return (at[0] / 2.0, (height - at[1]) / 2.0)


def _road_path(points):
    """A smooth path through the points (Catmull-Rom as cubic Béziers)."""
    d = "M %.1f %.1f" % points[0]
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        d += " C %.1f %.1f %.1f %.1f %.1f %.1f" % (c1 + c2 + p2)
    return d


def _ground(svg, number, width, height):
    fill = svg.linear([(0, GROUND_EDGE), (0.25, GROUND_MIDDLE[number]), (0.75, GROUND_MIDDLE[number]),
                       (1, GROUND_EDGE)])
    svg.add('<rect x="0" y="0" width="%g" height="%g" fill="%s"/>' % (width, height, fill))
    # Soft patches of lighter grass, and sugar sprinkles, away from the edges.
    seed = number * 7 + 3
    for i in range(9):
        x = (seed * 37 + i * 83) % int(width)
        y = 40 + (seed * 53 + i * 71) % int(height - 80)
        patch = svg.radial([(0, "#ffffff", 0.28), (1, "#ffffff", 0)])
        svg.add('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (x, y, 40 + i % 3 * 12, 22 + i % 2 * 8,
                                                                       patch))
    colours = ("#ff7ab0", "#ffd060", "#7ad0ff", "#ffffff", "#c080ff")
    for i in range(26):
        x = 8 + (seed * 29 + i * 61) % int(width - 16)
        y = 16 + (seed * 17 + i * 47) % int(height - 32)
        svg.add('<rect x="%d" y="%d" width="7" height="2.6" rx="1.3" fill="%s" fill-opacity="0.8" '
                'transform="rotate(%d %d %d)"/>' % (x, y, colours[i % 5], (i * 53) % 180, x + 3, y + 1))


def _trees(svg, number, spots):
    """Candy trees and gumdrops on the meadow."""
    crowns = ("#ff8ac8", "#ffb85a", "#8ad8ff", "#c89aff")
    for i, (x, y) in enumerate(spots):
        crown = crowns[(i + number) % 4]
        svg.add('<ellipse cx="%g" cy="%g" rx="20" ry="6" fill="#3a7a3a" fill-opacity="0.25"/>' % (x, y + 26))
        svg.add('<rect x="%g" y="%g" width="8" height="26" rx="3" fill="#a0643a"/>' % (x - 4, y))
        fill = svg.radial([(0, "#ffffff", 0.9), (0.35, crown, 1), (1, crown, 1)], cx=0.35, cy=0.3)
        svg.add('<circle cx="%g" cy="%g" r="18" fill="%s" stroke="#ffffff" stroke-opacity="0.7" '
                'stroke-width="1.5"/>' % (x, y - 6, fill))


def _road(svg, points):
    d = _road_path(points)
    svg.add('<path d="%s" fill="none" stroke="#5a9a4a" stroke-opacity="0.35" stroke-width="%g" '
            'stroke-linecap="butt" transform="translate(0 3)"/>' % (d, ROAD_WIDTH / 2 + 6))
    svg.add('<path d="%s" fill="none" stroke="#e89ac0" stroke-width="%g" stroke-linecap="butt"/>'
            % (d, ROAD_WIDTH / 2 + 4))
    svg.add('<path d="%s" fill="none" stroke="#fff4d6" stroke-width="%g" stroke-linecap="butt"/>'
            % (d, ROAD_WIDTH / 2 - 2))
    svg.add('<path d="%s" fill="none" stroke="#ffc0dc" stroke-width="3" stroke-dasharray="8 10" '
            'stroke-linecap="round"/>' % d)


def piece_picture(number):
    def draw(svg):
        height = (PIECE_SIZE if number else BASE_SIZE)[1]
        units_h = height / 2.0
        _ground(svg, number, 180 * 2, units_h)
        if number:
            # Straight in at the bottom edge and out at the top, so pieces join.
            pts = [(ROAD_X, 0), (ROAD_X, 40)] + LEVELS[number] + [(ROAD_X, height - 40), (ROAD_X, height)]
            pts = [_to_units(p, height) for p in pts]
            _road(svg, pts)
            spots = [(40 + (number * 97 + i * 131) % 280, 40 + (number * 61 + i * 149) % 560)
                     for i in range(7)]
            # Keep the trees off the road: only spots far from every road point.
            road = [_to_units(p, height) for p in LEVELS[number]]
            spots = [s for s in spots if min(math.hypot(s[0] - r[0], s[1] - r[1]) for r in road) > 60
                     and min(abs(s[0] - 180), 999) > 30]
            _trees(svg, number, spots)
        else:
            # The start: a gingerbread house the road leaves from.
            pts = [_to_units(p, height) for p in [(ROAD_X, 300), (ROAD_X, 500), (ROAD_X, height)]]
            _road(svg, pts)
            svg.add('<ellipse cx="180" cy="200" rx="70" ry="14" fill="#3a7a3a" fill-opacity="0.25"/>')
            svg.add('<rect x="130" y="130" width="100" height="70" rx="6" fill="#c87a40" stroke="#fff4d6" '
                    'stroke-width="3"/>')
            svg.add('<path d="M 118 134 L 180 82 L 242 134 Z" fill="#ff7ab0" stroke="#fff4d6" '
                    'stroke-width="4" stroke-linejoin="round"/>')
            svg.add('<rect x="166" y="160" width="28" height="40" rx="12" fill="#6a3a20"/>')
            for x in (142, 204):
                svg.add('<rect x="%d" y="146" width="16" height="16" rx="3" fill="#ffe08a"/>' % x)
            _trees(svg, 0, [(60, 120), (300, 140), (40, 250), (320, 260)])
    return draw


def maplock(svg):
    """360 x 350 units: a cloud bank hanging down from the top of the map
    over what is still locked, with a padlock. Its top hangs past the end
    of the map and is never seen, so only its lower edge is puffed."""
    fill = "#fbf7ff"
    shade = "#c4b4e8"
    puffs = [(10, 270, 50), (70, 292, 52), (135, 300, 50), (200, 296, 54), (265, 300, 50),
             (325, 284, 52), (40, 240, 50), (300, 236, 50)]
    for x, y, r in puffs:
        svg.add('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y + 6, r, shade))
    for x, y, r in puffs:
        svg.add('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y, r, fill))
    svg.add('<rect x="0" y="0" width="360" height="268" fill="%s"/>' % fill)
    # Soft light on the bank.
    glow = svg.radial([(0, "#ffffff", 1), (1, "#ffffff", 0)])
    svg.add('<ellipse cx="180" cy="170" rx="150" ry="90" fill="%s"/>' % glow)
    # The padlock.
    svg.add('<path d="M 162 178 L 162 158 A 18 18 0 0 1 198 158 L 198 178" fill="none" stroke="#a08ac8" '
            'stroke-width="9"/>')
    body = svg.linear([(0, "#ffd870"), (1, "#f0a020")])
    svg.add('<path d="%s" fill="%s" stroke="#c07810" stroke-width="3"/>' % (rounded_rect(150, 176, 60, 48, 9), body))
    svg.add('<circle cx="180" cy="196" r="7" fill="#7a4a10"/><rect x="177" y="198" width="6" height="14" '
            'rx="3" fill="#7a4a10"/>')


# Header and buttons -----------------------------------------------------------

def level_button(state):
    tops = {"open": ("#ff9ad8", "#e0308a"), "down": ("#e070b0", "#b01a6a"), "locked": ("#c8c0d8", "#8a80a0")}

    def draw(svg):
        top, bottom = tops[state]
        svg.add('<ellipse cx="50" cy="58" rx="44" ry="40" fill="#2a1f6a" fill-opacity="0.3"/>')
        fill = svg.radial([(0, "#ffffff", 1), (0.25, top, 1), (1, bottom, 1)], cx=0.38, cy=0.3, r=0.7)
        svg.add('<circle cx="50" cy="50" r="42" fill="%s" stroke="#fff4d6" stroke-width="6"/>' % fill)
        svg.add('<ellipse cx="38" cy="30" rx="16" ry="8" fill="#ffffff" fill-opacity="0.45" '
                'transform="rotate(-25 38 30)"/>')
    return draw


def bar(svg):
    """240 x 72 units: the pill behind lives and coins."""
    svg.add('<path d="%s" fill="#1e1250" fill-opacity="0.78" stroke="#fff4d6" stroke-width="4"/>'
            % rounded_rect(4, 10, 232, 56, 28))


def plus_button(svg):
    fill = svg.linear([(0, "#a0f070"), (1, "#30a020")])
    svg.add('<circle cx="50" cy="50" r="44" fill="%s" stroke="#fff4d6" stroke-width="7"/>' % fill)
    svg.add('<path d="M 50 26 L 50 74 M 26 50 L 74 50" stroke="#ffffff" stroke-width="14" '
            'stroke-linecap="round"/>')


def round_icon_button(mark):
    def draw(svg):
        svg.add('<circle cx="50" cy="54" r="44" fill="#2a1f6a" fill-opacity="0.35"/>')
        fill = svg.linear([(0, "#ffa0d8"), (1, "#c0308a")])
        svg.add('<circle cx="50" cy="50" r="44" fill="%s" stroke="#fff4d6" stroke-width="6"/>' % fill)
        mark(svg)
    return draw


def gear_mark(svg):
    teeth = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = 30 if i % 2 == 0 else 23
        teeth.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
    svg.add('<path d="%s" fill="#ffffff" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>'
            % path_of(teeth))
    svg.add('<circle cx="50" cy="50" r="10" fill="#c0308a"/>')


def map_mark(svg):
    svg.add('<path d="M 22 30 L 40 24 L 60 32 L 78 26 L 78 70 L 60 76 L 40 68 L 22 74 Z" fill="#fff4d6" '
            'stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>')
    svg.add('<path d="M 40 24 L 40 68 M 60 32 L 60 76" stroke="#e0a0c8" stroke-width="3"/>')
    svg.add('<path d="%s" fill="#ffd040" stroke="#f08010" stroke-width="2"/>' % regular_star(50, 50, 16, 7))


def balloon_picture(svg):
    fill = svg.radial([(0, "#ffffff", 1), (0.3, "#ff7ab0", 1), (1, "#d02070", 1)], cx=0.35, cy=0.3)
    svg.add('<path d="M 50 92 Q 46 80 50 70" fill="none" stroke="#ffffff" stroke-width="2"/>')
    svg.add('<ellipse cx="50" cy="40" rx="28" ry="32" fill="%s"/>' % fill)
    svg.add('<path d="M 46 71 L 54 71 L 50 66 Z" fill="#d02070"/>')


def sparkle_picture(svg):
    svg.add('<path d="%s" fill="#fff8c0" stroke="#ffd040" stroke-width="3"/>' % regular_star(50, 50, 44, 14, 4))


def lollipop_picture(svg):
    svg.add('<circle cx="50" cy="50" r="44" fill="#fff4d6"/>')
    colours = ("#ff5a9a", "#ffd040", "#5ac8ff", "#8ae060")
    for i in range(8):
        a0, a1 = math.radians(i * 45), math.radians(i * 45 + 30)
        svg.add('<path d="M 50 50 L %.1f %.1f A 40 40 0 0 1 %.1f %.1f Z" fill="%s"/>'
                % (50 + 40 * math.cos(a0), 50 + 40 * math.sin(a0), 50 + 40 * math.cos(a1),
                   50 + 40 * math.sin(a1), colours[i % 4]))
    svg.add('<circle cx="50" cy="50" r="44" fill="none" stroke="#ffffff" stroke-width="4"/>')


def stick_picture(svg):
    svg.add('<rect x="2" y="0" width="8" height="64" rx="4" fill="#fff4d6" stroke="#d0b090" stroke-width="1.5"/>')


def frames(Frame):
    """The map's frames, for the map atlas."""
    return [
        Frame(MAP + "level_button.png", 100, 100, level_button("open")),
        Frame(MAP + "level_button_down.png", 100, 100, level_button("down")),
        Frame(MAP + "level_button_locked.png", 100, 100, level_button("locked")),
        Frame(MAP + "bar.png", 240, 72, bar, (240, 72), trim=False),
        Frame(MAP + "btn_plus.png", 52, 52, plus_button),
        Frame(MAP + "btn_option.png", 110, 110, round_icon_button(gear_mark)),
        Frame(MAP + "btn_map.png", 110, 110, round_icon_button(map_mark)),
        Frame(MAP + "deco_balloon.png", 72, 88, balloon_picture),
        Frame(MAP + "deco_sparkle.png", 40, 40, sparkle_picture),
        Frame(MAP + "deco_lollipop.png", 64, 64, lollipop_picture),
        Frame(MAP + "deco_stick.png", 12, 64, stick_picture, (12, 64), trim=False),
    ]


def loose_files(Frame):
    """The pieces and the lock cloud: too big for an atlas page."""
    files = [Frame(MAP + "seg%d.png" % n, 360, 640 if n else 320, piece_picture(n), (360, 640 if n else 320),
                   trim=False) for n in range(5)]
    files.append(Frame(MAP + "maplock.png", 360, 350, maplock, (360, 350), trim=False))
    return files
