"""The board's scene files: effects, marks, the big cake, the time bombs, the
banners and the victory animation, written in the game's JSON scene format.

Every file is built here from small helpers: `sprite`, `label`, `group` make
nodes; a `Timeline` collects key frames per node and property and names
animations as frame ranges. Effects are made to be invisible at rest: each
animation starts and ends with its nodes hidden, and a node animated in one
range holds its resting value in every other range, so playing any one
animation never shows another's leftovers. Times are at 60 frames a second.
"""

import json
import math

import candies

FPS = 60
FONT = "fonts/fnt_common.fnt"

RAINBOW = ["#ff4040", "#ffb020", "#ffe640", "#40d040", "#40a0ff", "#c050ff"]


def colour_of(c):
    return candies.PALETTE[c][1]


def light_of(c):
    return candies.PALETTE[c][0]


# Nodes ------------------------------------------------------------------

def node(kind, name, children=None, **props):
    out = {"kind": kind, "name": name}
    for key, value in props.items():
        if value is not None:
            out[key] = value
    if children:
        out["children"] = children
    return out


def group(name, children=None, **props):
    return node("node", name, children, **props)


def sprite(name, image, **props):
    return node("sprite", name, image=image, **props)


def label(name, text, **props):
    return node("bitmapLabel", name, text=text, font=FONT, **props)


def effect(name, image):
    """A sprite of the effect atlas."""
    return sprite(name, "images/effect/%s.png" % image, visible=False)


# Timelines --------------------------------------------------------------

class Timeline:
    def __init__(self):
        self.tracks = {}  # (path, property) -> {frame: (value, ease)}
        self.rest = {}    # (path, property) -> resting value
        self.animations = []
        self.events = []

    def key(self, path, prop, frame, value, ease=None):
        self.tracks.setdefault((path, prop), {})[int(round(frame))] = (value, ease)

    def keys(self, path, prop, frames, rest=None):
        """frames: list of (frame, value[, ease])."""
        for item in frames:
            self.key(path, prop, item[0], item[1], item[2] if len(item) > 2 else None)
        if rest is not None:
            self.rest[(path, prop)] = rest

    def show(self, path, start, end):
        """Visible from start to end, hidden before and after."""
        self.keys(path, "visible", [(start, True), (end, False)], rest=False)

    def animation(self, name, start, end):
        self.animations.append({"name": name, "start": int(start), "end": int(end)})

    def event(self, frame, name):
        self.events.append({"frame": int(frame), "name": name})

    def data(self):
        # Every animated property holds its resting value at the edges of the
        # ranges in which it is not animated, so ranges never bleed into each other.
        for (path, prop), keys in self.tracks.items():
            rest = self.rest.get((path, prop))
            if rest is None:
                continue
            # Before its first key a track holds that key's value, so a node
            # shown later in a file played as a whole must be put to rest at 0.
            keys.setdefault(0, (rest, None))
            for animation in self.animations:
                inside = [f for f in keys if animation["start"] <= f <= animation["end"]]
                if not inside:
                    keys.setdefault(animation["start"], (rest, None))
                    keys.setdefault(animation["end"], (rest, None))
                else:
                    keys.setdefault(animation["start"], (rest, None))
        tracks = []
        for (path, prop), keys in sorted(self.tracks.items()):
            listed = []
            for frame in sorted(keys):
                value, ease = keys[frame]
                entry = {"frame": frame, "value": value}
                if ease:
                    entry["ease"] = ease
                listed.append(entry)
            tracks.append({"node": path, "property": prop, "keys": listed})
        last = max([a["end"] for a in self.animations] +
                   [k["frame"] for t in tracks for k in t["keys"]] + [0])
        out = {"frameRate": FPS, "duration": last}
        if self.animations:
            out["animations"] = self.animations
        out["tracks"] = tracks
        if self.events:
            out["events"] = self.events
        return out


def document(root, timeline=None):
    out = {"version": 1, "root": root}
    if timeline is not None:
        out["timeline"] = timeline.data()
    return out


def text(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


# Building blocks of the effects ------------------------------------------

def burst(tl, path, start, length, peak=1.2, colour=None):
    tl.show(path, start, start + length)
    tl.keys(path, "scale", [(start, 0.2), (start + length * 0.4, peak, "quadOut"), (start + length, peak * 1.15)],
            rest=0.2)
    tl.keys(path, "opacity", [(start, 255), (start + length * 0.4, 230), (start + length, 0)], rest=255)
    if colour:
        tl.keys(path, "color", [(start, colour)])


def ring(tl, path, start, length, end_scale=1.6, begin_scale=0.3):
    tl.show(path, start, start + length)
    tl.keys(path, "scale", [(start, begin_scale), (start + length, end_scale, "quadOut")], rest=begin_scale)
    tl.keys(path, "opacity", [(start, 255), (start + length, 0, "quadIn")], rest=255)


def fly(tl, path, start, length, to, spin=0, fall=0.0, shrink=True):
    """Moves a piece from the centre to `to`, optionally falling under gravity."""
    tl.show(path, start, start + length)
    mid = (to[0] * 0.6, to[1] * 0.6 + fall * 0.3)
    end = (to[0], to[1] - fall)
    tl.keys(path, "position", [(start, [0, 0]), (start + length * 0.4, [round(mid[0], 1), round(mid[1], 1)], "quadOut"),
                               (start + length, [round(end[0], 1), round(end[1], 1)], "quadIn" if fall else None)],
            rest=[0, 0])
    tl.keys(path, "opacity", [(start, 255), (start + length * 0.6, 255), (start + length, 0)], rest=255)
    if shrink:
        tl.keys(path, "scale", [(start, 1.0), (start + length, 0.4)], rest=1.0)
    if spin:
        tl.keys(path, "rotation", [(start, 0), (start + length, spin)], rest=0)


def beam(tl, path, start, length, reach=5.6, thickness=1.0):
    tl.show(path, start, start + length)
    tl.keys(path, "scale", [(start, [0.2, thickness * 1.4]), (start + length * 0.35, [reach, thickness], "expoOut"),
                            (start + length, [reach * 1.05, thickness * 0.2], "quadIn")], rest=[0.2, thickness])
    tl.keys(path, "opacity", [(start, 255), (start + length * 0.5, 255), (start + length, 0)], rest=255)


def star_ring(count, prefix="star", image="star", radius=1.0):
    return [effect("%s%d" % (prefix, i), image) for i in range(count)]


def fly_ring(tl, count, start, length, distance, prefix="star", spin=180, phase=0.0, fall=0.0):
    for i in range(count):
        a = 2 * math.pi * i / count + phase
        fly(tl, "%s%d" % (prefix, i), start + (i % 3), length, (distance * math.sin(a), distance * math.cos(a)),
            spin=spin if i % 2 == 0 else -spin, fall=fall)


# Explosion effects -------------------------------------------------------

def explode_normal():
    tl = Timeline()
    root = group("explode_normal", [effect("burst", "burst"), effect("ring", "guangquan")]
                 + star_ring(6, "spark", "spark"))
    burst(tl, "burst", 0, 18, 0.9)
    ring(tl, "ring", 0, 22, 1.1)
    fly_ring(tl, 6, 1, 24, 52, "spark", spin=0)
    return document(root, tl)


def _beams(name, angles, offsets=(0,), reach=5.6, thickness=1.0, stars=0, ring_scale=1.2):
    children = [effect("burst", "burst"), effect("ring", "guangquan")]
    tl = Timeline()
    k = 0
    for angle in angles:
        for offset in offsets:
            path = "arm%d" % k
            dx = -offset * math.sin(math.radians(angle))
            dy = offset * math.cos(math.radians(angle))
            children.append(group(path, [effect("beam", "beam"), effect("run0", "spark"), effect("run1", "spark")],
                                  position=[round(dx, 1), round(dy, 1)], rotation=angle))
            beam(tl, path + "/beam", k % 2, 30, reach, thickness)
            # Two sparks race out along the blast, one each way.
            for side, run in ((1, "run0"), (-1, "run1")):
                tl.show("%s/%s" % (path, run), 0, 26)
                tl.keys("%s/%s" % (path, run), "position",
                        [(0, [0, 0]), (26, [side * reach * 110, 0], "quadOut")], rest=[0, 0])
                tl.keys("%s/%s" % (path, run), "opacity", [(0, 255), (18, 255), (26, 0)], rest=255)
                tl.keys("%s/%s" % (path, run), "scale", [(0, 1.4 * thickness), (26, 0.6)], rest=1.0)
            k += 1
    if stars:
        children += star_ring(stars, "star", "star")
        fly_ring(tl, stars, 2, 30, 120)
    burst(tl, "burst", 0, 20, 1.1 * thickness)
    ring(tl, "ring", 0, 24, ring_scale)
    return document(group(name, children), tl)


def explode_area(name, size, stars, distance):
    tl = Timeline()
    children = [effect("glow", "guang"), effect("burst", "burst"), effect("ring", "guangquan"),
                effect("ring2", "guangquan")] + star_ring(stars)
    burst(tl, "glow", 0, 30, 1.6 * size)
    burst(tl, "burst", 0, 24, 1.5 * size)
    ring(tl, "ring", 0, 28, 2.6 * size)
    ring(tl, "ring2", 6, 30, 3.2 * size)
    fly_ring(tl, stars, 2, 34, distance)
    return document(group(name, children), tl)


def explode_fivenormal():
    tl = Timeline()
    children = [effect("spark", "spark"), effect("ring", "guangquan")] + star_ring(6)
    burst(tl, "spark", 0, 18, 1.3)
    ring(tl, "ring", 0, 20, 1.0)
    for i in range(6):
        tl.keys("star%d" % i, "color", [(0, RAINBOW[i])])
        tl.keys("star%d" % i, "scale", [(0, 0.6), (26, 0.2)], rest=0.6)
    fly_ring(tl, 6, 1, 26, 60, spin=240)
    return document(group("explode_fivenormal", children), tl)


def explode_bits(name, image, count, colours=None):
    tl = Timeline()
    children = [effect("burst", "burst")] + [effect("bit%d" % i, image) for i in range(count)]
    burst(tl, "burst", 0, 14, 0.8)
    for i in range(count):
        a = 2 * math.pi * i / count + 0.3
        fly(tl, "bit%d" % i, 0, 36, (60 * math.sin(a), 40 * math.cos(a) + 30), spin=300 if i % 2 else -260,
            fall=70, shrink=False)
        if colours:
            tl.keys("bit%d" % i, "color", [(0, colours[i % len(colours)])])
    return document(group(name, children), tl)


def convto(kind, c):
    """A piece turning into a special of colour c: a flash in the colour and a
    hint of what it becomes (stripes, an X, a +)."""
    tl = Timeline()
    children = [effect("glow", "guang"), effect("ring", "guangquan")]
    burst(tl, "glow", 0, 30, 1.4, colour=light_of(c))
    ring(tl, "ring", 4, 26, 1.3, 0.2)
    tl.keys("ring", "color", [(4, colour_of(c))])
    angles = {"vertical": [90], "horizontal": [0], "cross": [0, 90], "diagonal": [45, -45]}[kind]
    for k, angle in enumerate(angles):
        path = "hint%d" % k
        children.append(group(path, [effect("beam", "beam")], rotation=angle))
        tl.show(path + "/beam", 6, 30)
        tl.keys(path + "/beam", "scale", [(6, [0.1, 0.8]), (18, [0.55, 0.6], "backOut"), (30, [0.7, 0.1])],
                rest=[0.1, 0.8])
        tl.keys(path + "/beam", "color", [(6, light_of(c))])
    return document(group("convto_%s_%d" % (kind, c), children), tl)


def convto_five():
    tl = Timeline()
    children = [effect("glow", "guang"), effect("ring", "guangquan")] + star_ring(6, "dot", "spark")
    burst(tl, "glow", 10, 30, 1.6)
    ring(tl, "ring", 14, 26, 1.4, 0.2)
    for i in range(6):
        a = 2 * math.pi * i / 6
        path = "dot%d" % i
        tl.show(path, 0, 22)
        tl.keys(path, "position", [(0, [round(70 * math.sin(a), 1), round(70 * math.cos(a), 1)]),
                                   (20, [0, 0], "quadIn")], rest=[0, 0])
        tl.keys(path, "color", [(0, RAINBOW[i])])
        tl.keys(path, "scale", [(0, 0.5), (20, 1.0)], rest=0.5)
    return document(group("convto_five", children), tl)


def convto_icecream():
    tl = Timeline()
    children = [effect("glow", "guang"), effect("burst", "burst")] + star_ring(5, "blob", "circle_white")
    burst(tl, "glow", 0, 30, 1.3, colour="#ffc8e0")
    burst(tl, "burst", 0, 18, 0.8, colour="#ffe0f0")
    fly_ring(tl, 5, 2, 26, 46, "blob", spin=0)
    return document(group("convto_icecream", children), tl)


def explode_five():
    """The colour bomb itself: a rainbow burst that fills several cells."""
    tl = Timeline()
    children = [effect("rays", "guang"), effect("glow", "burst"), effect("ring", "guangquan"),
                effect("ring2", "guangquan")] + star_ring(12)
    tl.show("rays", 0, 50)
    tl.keys("rays", "scale", [(0, 0.3), (14, 3.2, "backOut"), (50, 3.6)], rest=0.3)
    tl.keys("rays", "rotation", [(0, 0), (50, 120)], rest=0)
    tl.keys("rays", "opacity", [(0, 255), (30, 220), (50, 0)], rest=255)
    burst(tl, "glow", 0, 30, 2.4)
    ring(tl, "ring", 0, 30, 4.2)
    ring(tl, "ring2", 8, 34, 5.0)
    for i in range(12):
        tl.keys("star%d" % i, "color", [(0, RAINBOW[i % 6])])
    fly_ring(tl, 12, 2, 44, 240, spin=360)
    return document(group("explode_five", children), tl)


def explode_bigcake():
    tl = Timeline()
    children = [effect("burst", "burst"), effect("ring", "guangquan")] + \
        [effect("bit%d" % i, "chocolate_bit" if i % 2 else "star") for i in range(10)]
    burst(tl, "burst", 0, 24, 2.4)
    ring(tl, "ring", 0, 30, 3.0)
    for i in range(10):
        a = 2 * math.pi * i / 10
        fly(tl, "bit%d" % i, 0, 44, (140 * math.sin(a), 90 * math.cos(a) + 60), spin=320 if i % 2 else -280,
            fall=140, shrink=False)
        if i % 2 == 0:
            tl.keys("bit%d" % i, "color", [(0, "#ff9ad0")])
    return document(group("explode_bigcake", children), tl)


# Boosters -----------------------------------------------------------------

def booster_spoon():
    """The spoon swoops in, scoops the piece at 0.3 s and lifts away."""
    tl = Timeline()
    children = [effect("spoon", "spoon"), effect("burst", "burst")] + star_ring(5, "spark", "spark")
    tl.show("spoon", 0, 40)
    tl.keys("spoon", "position", [(0, [90, 110]), (16, [10, 12], "quadIn"), (22, [0, 0]),
                                  (40, [-30, 90], "quadOut")], rest=[0, 0])
    tl.keys("spoon", "rotation", [(0, 40), (16, 0), (24, -40, "quadOut"), (40, -70)], rest=0)
    tl.keys("spoon", "opacity", [(0, 0), (6, 255), (30, 255), (40, 0)], rest=255)
    burst(tl, "burst", 18, 16, 1.0)
    fly_ring(tl, 5, 18, 20, 50, "spark", spin=0)
    return document(group("booster_spoon", children), tl)


def booster_glove_select():
    """Loops while a piece is picked for the glove: a turning dashed ring and
    a pointing glove."""
    tl = Timeline()
    ring_node = sprite("ring", "images/effect/select_ring.png")
    glove = sprite("glove", "images/effect/glove_hand.png", position=[34, 30], scale=0.6, rotation=-20)
    tl.keys("ring", "rotation", [(0, 0), (60, 180)])
    tl.keys("ring", "scale", [(0, 0.82), (30, 0.9, "sineInOut"), (60, 0.82, "sineInOut")])
    tl.keys("glove", "position", [(0, [34, 30]), (30, [26, 22], "sineInOut"), (60, [34, 30], "sineInOut")])
    tl.animation("select", 0, 60)
    return document(group("booster_glove_select", [ring_node, glove]), tl)


# Board ------------------------------------------------------------------

def board_effect():
    """The board-wide flourishes. Their nodes hang under "root" above the
    board's drawing layers (which the board adds to "root" with z 0 to 7)."""
    tl = Timeline()
    fx = [effect("flash", "circle_white"), effect("rays", "guang"), effect("ring", "guangquan"),
          group("beam_h", [effect("beam", "beam")]), group("beam_v", [effect("beam", "beam")], rotation=90),
          group("beam_d1", [effect("beam", "beam")], rotation=45),
          group("beam_d2", [effect("beam", "beam")], rotation=-45)]
    fx += star_ring(8)
    root = group("Scene", [group("root", [group("fx", fx, z=20)])])
    p = "root/fx/"

    def flash(start, length, peak, colour="#ffffff"):
        tl.show(p + "flash", start, start + length)
        tl.keys(p + "flash", "scale", [(start, 24.0)], rest=24.0)
        tl.keys(p + "flash", "opacity", [(start, 0), (start + length * 0.2, peak), (start + length, 0, "quadIn")],
                rest=0)
        tl.keys(p + "flash", "color", [(start, colour)], rest="#ffffff")

    def rays(start, length, size, turn):
        tl.show(p + "rays", start, start + length)
        tl.keys(p + "rays", "scale", [(start, 0.5), (start + length * 0.3, size, "backOut"), (start + length, size * 1.1)],
                rest=0.5)
        tl.keys(p + "rays", "rotation", [(start, 0), (start + length, turn)], rest=0)
        tl.keys(p + "rays", "opacity", [(start, 255), (start + length * 0.7, 230), (start + length, 0)], rest=255)

    def shake(start, length, amount):
        keys = [(start, [0, 0])]
        for k in range(1, 6):
            keys.append((start + length * k / 6.0, [amount * (-1) ** k, amount * 0.6 * (-1) ** (k + 1)]))
        keys.append((start + length, [0, 0]))
        tl.keys("root", "position", keys, rest=[0, 0])

    def stars(start, length, distance):
        for i in range(8):
            tl.keys(p + "star%d" % i, "color", [(start, RAINBOW[i % 6])], rest="#ffffff")
        fly_ring_at(start, length, distance)

    def fly_ring_at(start, length, distance):
        for i in range(8):
            a = 2 * math.pi * i / 8
            fly(tl, p + "star%d" % i, start + i % 3, length, (distance * math.sin(a), distance * math.cos(a)),
                spin=360)

    # fivefive: two colour bombs, the whole board flashes under turning rays.
    s = 0
    flash(s, 80, 210)
    rays(s, 90, 7.0, 200)
    ring(tl, p + "ring", s + 4, 60, 7.0, 0.5)
    stars(s, 70, 330)
    tl.animation("fivefive", s, s + 90)
    # fivesimple: a colour bomb with a plain candy: rays and a softer flash.
    s = 100
    flash(s, 60, 150, "#fff4c0")
    rays(s, 70, 5.0, 140)
    stars(s, 60, 260)
    tl.animation("fivesimple", s, s + 70)
    # biglinear: wide crossing blasts.
    s = 180
    flash(s, 40, 120)
    for name in ("beam_h", "beam_v"):
        beam(tl, p + name + "/beam", s, 44, 5.5, 2.6)
    tl.animation("biglinear", s, s + 50)
    # bigcross: a ring over the whole board and a shake.
    s = 240
    flash(s, 40, 140, "#ffe0f0")
    ring(tl, p + "ring", s, 44, 8.0, 0.6)
    shake(s, 30, 7)
    tl.animation("bigcross", s, s + 50)
    # linears: a quick sweep of thin beams; it does not blur the board.
    s = 300
    for name in ("beam_h", "beam_v", "beam_d1", "beam_d2"):
        beam(tl, p + name + "/beam", s, 28, 5.5, 0.8)
    tl.animation("linears", s, s + 30)
    return document(root, tl)


def candy_effect():
    tl = Timeline()
    root = group("candy_effect", [effect("glow", "circle_white"), effect("ring", "guangquan"),
                                  effect("spark", "spark")])
    for name in ("glow", "ring", "spark"):
        tl.keys(name, "visible", [(0, False)], rest=False)
    tl.animation("hide", 0, 1)
    # swap: the two cells glow briefly (the swap itself takes 0.12 s).
    s = 10
    tl.show("glow", s, s + 14)
    tl.keys("glow", "scale", [(s, 1.6), (s + 6, 2.0), (s + 14, 1.7)], rest=1.6)
    tl.keys("glow", "opacity", [(s, 0), (s + 5, 120), (s + 14, 0)], rest=0)
    tl.animation("swap", s, s + 14)
    # disappear: a ring and a spark where the piece was.
    s = 30
    ring(tl, "ring", s, 22, 0.9, 0.3)
    burst(tl, "spark", s, 16, 1.0)
    tl.animation("disappear", s, s + 24)
    # appear: a ring closes in as a piece shows up.
    s = 60
    tl.show("ring", s, s + 22)
    tl.keys("ring", "scale", [(s, 1.0), (s + 22, 0.3, "quadIn")], rest=0.3)
    tl.keys("ring", "opacity", [(s, 0), (s + 8, 255), (s + 22, 0)], rest=255)
    tl.show("glow", s + 10, s + 24)
    tl.keys("glow", "scale", [(s + 10, 1.2), (s + 24, 1.8)])
    tl.keys("glow", "opacity", [(s + 10, 160), (s + 24, 0)])
    tl.animation("appear", s, s + 24)
    return document(root, tl)


def drop_box():
    """The looping arrow under an exit cell for ingredients."""
    tl = Timeline()
    root = group("drop_box", [sprite("arrow", "images/board/drop_box.png", position=[0, 6])])
    tl.keys("arrow", "position", [(0, [0, 8]), (30, [0, -6], "sineInOut"), (60, [0, 8], "sineInOut")])
    tl.keys("arrow", "opacity", [(0, 255), (30, 150), (60, 255)])
    tl.animation("loop", 0, 60)
    return document(root, tl)


def hole(entering):
    tl = Timeline()
    image = "images/board/hole_enter.png" if entering else "images/board/hole_out.png"
    root = group("hole_enter" if entering else "hole_out",
                 [sprite("hole", image, scale=0.8),
                  sprite("sparkle", "images/effect/spark.png", position=[0, 0], scale=0.4, opacity=0)])
    tl.keys("hole", "scale", [(0, [0.8, 0.8]), (40, [0.86, 0.8], "sineInOut"), (80, [0.8, 0.8], "sineInOut")])
    direction = -1 if entering else 1
    tl.keys("sparkle", "position", [(0, [0, -12 * direction]), (80, [0, 14 * direction])])
    tl.keys("sparkle", "opacity", [(0, 0), (20, 220), (60, 220), (80, 0)])
    tl.keys("sparkle", "rotation", [(0, 0), (80, 180)])
    tl.animation("loop", 0, 80)
    return document(root, tl)


def big_cake():
    tl = Timeline()
    lifebar = group("img_lifebar", [
        sprite("bg", "images/board/lifebar_bg.png"),
        node("loadingBar", "lifebar", image="images/board/lifebar.png", percent=100, direction="left"),
        label("lbl_life", "4", position=[0, 1], scale=0.6),
    ], position=[0, -78])
    root = group("big_cake", [group("Node_1", [sprite("img_cake", "images/candy/big_cake.png"), lifebar])])
    tl.keys("Node_1/img_cake", "scale", [(0, [1, 1]), (5, [1.08, 0.9], "quadOut"), (11, [0.95, 1.05], "quadInOut"),
                                         (18, [1, 1], "quadOut")])
    tl.keys("Node_1/img_lifebar", "position", [(0, [0, -78]), (4, [5, -78]), (8, [-5, -78]), (12, [0, -78])])
    tl.animation("hit", 0, 18)
    return document(root, tl)


def timerbomb(choco):
    tl = Timeline()
    image = "images/candy/choco_bomb_1.png" if choco else "images/candy/bomb_1.png"
    root = group("candy_timerbomb_choco" if choco else "candy_timerbomb", [
        sprite("img", image),
        label("txt_timer", "01", position=[0, -3], scale=0.42),
    ])
    tl.keys("txt_timer", "scale", [(0, 0.42), (8, 0.5, "quadOut"), (20, 0.42, "quadIn")])
    tl.animation("tick", 0, 20)
    return document(root, tl)


# Banners and the victory ------------------------------------------------------

def banner(name, words, anim, centre=(360, 760)):
    """An in-level message: pops in, holds, and leaves; hidden at rest."""
    tl = Timeline()
    # On the page of its words (banner_art): one draw call with the header.
    import banner_art
    children = [sprite("rays", banner_art.RAYS, visible=False), sprite("ribbon", banner_art.RIBBON, visible=False),
                node("bitmapLabel", "words", text=words, font=FONT, visible=False, scale=0.9, position=[0, 8])]
    children += [sprite("star%d" % i, banner_art.STAR, visible=False) for i in range(6)]
    root = group(name, [group("banner", children, position=list(centre))])
    p = "banner/"
    for part in ("rays", "ribbon", "words"):
        tl.show(p + part, 0, 110)
        tl.keys(p + part, "opacity", [(0, 255), (92, 255), (110, 0)], rest=255)
    tl.keys(p + "ribbon", "scale", [(0, 0.1), (14, 1.5, "backOut"), (92, 1.45), (110, 1.8)], rest=0.1)
    tl.keys(p + "words", "scale", [(0, 0.1), (16, 0.95, "backOut"), (92, 0.9), (110, 1.2)], rest=0.1)
    tl.keys(p + "rays", "scale", [(0, 0.5), (20, 3.0, "quadOut"), (110, 3.4)], rest=0.5)
    tl.keys(p + "rays", "rotation", [(0, 0), (110, 90)], rest=0)
    for i in range(6):
        tl.keys(p + "star%d" % i, "color", [(10, RAINBOW[i])], rest="#ffffff")
        a = 2 * math.pi * i / 6
        fly(tl, p + "star%d" % i, 10 + i, 40, (300 * math.sin(a), 120 * math.cos(a)), spin=360)
    tl.animation(anim, 0, 110)
    return document(root, tl)


def win():
    """The victory: drawn at twice its size (the board shows it at half
    scale) around its own origin; it ends hidden because it stays in the
    scene while bonus time runs."""
    tl = Timeline()
    # On the page of its words, like the banners (banner_art): it is shown
    # over the header.
    import banner_art
    children = [sprite("rays", banner_art.RAYS, visible=False), sprite("ring", banner_art.RING, visible=False),
                sprite("ribbon", banner_art.RIBBON, visible=False),
                node("bitmapLabel", "words", text="Level Complete!", font=FONT, visible=False, scale=1.9,
                     position=[0, 16])]
    children += [sprite("bigstar%d" % i, banner_art.STAR, visible=False) for i in range(3)]
    children += [sprite("star%d" % i, banner_art.STAR, visible=False) for i in range(10)]
    root = group("win", children)
    end = 110
    for part in ("rays", "ribbon", "words"):
        tl.show(part, 0, end)
        tl.keys(part, "opacity", [(0, 255), (end - 18, 255), (end, 0)], rest=255)
    tl.keys("ribbon", "scale", [(0, 0.1), (16, 3.2, "backOut"), (end - 18, 3.1), (end, 3.8)], rest=0.1)
    tl.keys("words", "scale", [(0, 0.1), (18, 1.9, "backOut"), (end - 18, 1.85), (end, 2.3)], rest=0.1)
    tl.keys("rays", "scale", [(0, 0.5), (24, 9.0, "quadOut"), (end, 10.0)], rest=0.5)
    tl.keys("rays", "rotation", [(0, 0), (end, 120)], rest=0)
    ring(tl, "ring", 4, 40, 12.0, 1.0)
    for i in range(3):
        path = "bigstar%d" % i
        x = (i - 1) * 190
        y = 200 if i == 1 else 160
        start = 20 + 10 * i
        tl.show(path, start, end)
        tl.keys(path, "position", [(start, [x, y])], rest=[x, y])
        tl.keys(path, "scale", [(start, 0.2), (start + 12, 3.2 if i == 1 else 2.6, "backOut"), (end - 18, 2.6),
                                (end, 3.4)], rest=0.2)
        tl.keys(path, "rotation", [(start, -90), (start + 12, 0, "quadOut")], rest=0)
        tl.keys(path, "opacity", [(start, 255), (end - 18, 255), (end, 0)], rest=255)
    for i in range(10):
        tl.keys("star%d" % i, "color", [(10, RAINBOW[i % 6])], rest="#ffffff")
        a = 2 * math.pi * i / 10
        fly(tl, "star%d" % i, 10 + i, 50, (560 * math.sin(a), 360 * math.cos(a)), spin=360)
    tl.animation("win", 0, end)
    return document(root, tl)


# Catalogue --------------------------------------------------------------

def catalogue():
    files = {
        "effects/board_effect.csb": board_effect,
        "effects/candy_effect.csb": candy_effect,
        "scene/drop_box.csb": drop_box,
        "scene/hole_enter.csb": lambda: hole(True),
        "scene/hole_out.csb": lambda: hole(False),
        "scene/win.csb": win,
        "scene/big_cake.csb": big_cake,
        "effects/candy_timerbomb.csb": lambda: timerbomb(False),
        "effects/candy_timerbomb_choco.csb": lambda: timerbomb(True),
        "effects/explode_normal.csb": explode_normal,
        "effects/explode_horizontal.csb": lambda: _beams("explode_horizontal", [0]),
        "effects/explode_vertical.csb": lambda: _beams("explode_vertical", [90]),
        "effects/explode_diagonal.csb": lambda: _beams("explode_diagonal", [45, -45], reach=7.5),
        "effects/explode_cross.csb": lambda: explode_area("explode_cross", 1.0, 8, 150),
        "effects/explode_hvmixed.csb": lambda: _beams("explode_hvmixed", [0, 90], thickness=1.3, stars=6),
        "effects/explode_bighorizontal.csb": lambda: _beams("explode_bighorizontal", [0], (-76, 0, 76),
                                                            thickness=1.4, ring_scale=2.0),
        "effects/explode_bigvertical.csb": lambda: _beams("explode_bigvertical", [90], (-76, 0, 76),
                                                          thickness=1.4, ring_scale=2.0),
        "effects/explode_bigcross.csb": lambda: explode_area("explode_bigcross", 1.5, 12, 230),
        "effects/explode_bigdiagonal.csb": lambda: _beams("explode_bigdiagonal", [0, 90, 45, -45], reach=7.5,
                                                          thickness=1.2, stars=8, ring_scale=2.0),
        "effects/explode_fivenormal.csb": explode_fivenormal,
        "effects/explode_paper.csb": lambda: explode_bits("explode_paper", "paper_bit", 7,
                                                          ["#ffe0f8", "#e0b0ff", "#ffffff"]),
        "effects/explode_choco.csb": lambda: explode_bits("explode_choco", "chocolate_bit", 7),
        "effects/convto_five.csb": convto_five,
        "effects/convto_icecream.csb": convto_icecream,
        "effects/explode_five.csb": explode_five,
        "effects/explode_bigcake.csb": explode_bigcake,
        "effects/booster_spoon.csb": booster_spoon,
        "effects/booster_glove_select.csb": booster_glove_select,
        "effects/five_left.csb": lambda: banner("five_left", "5 moves left!", "notify"),
        "effects/excellent.csb": lambda: banner("excellent", "Excellent!", "show"),
    }
    for kind in ("vertical", "horizontal", "cross", "diagonal"):
        for c in range(1, 7):
            files["effects/convto_%s_%d.csb" % (kind, c)] = (lambda k=kind, c=c: convto(k, c))
    import screens
    files.update(screens.catalogue())
    import mapnav_art
    files.update(mapnav_art.catalogue())
    import shop_screens
    files.update(shop_screens.catalogue())
    import life_screens
    files.update(life_screens.catalogue())
    import map_art
    files.update(map_art.catalogue())
    import title_screen
    files.update(title_screen.catalogue())
    import hint_art
    files.update(hint_art.catalogue())
    return files
