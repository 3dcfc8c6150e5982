"""The mascot as a skeletal animation: the strawberry gummy of the play
screen's header, drawn as separate parts (head, body, arms, eyes, mouth,
cheeks, shadow), packed onto "animation/skeleton.png" with the text atlas
"animation/skeleton.atlas", and posed and animated by
"animation/skeleton.json" (docs/skeleton-format.md).

Units are the atlas's pixels, y up, the skeleton's origin in the middle of
the figure: the title scene stands it at the centre of the 720 x 1280
canvas at its natural size. Its one animation, "start", loops every 2.4 s:
the gummy bobs twice on its feet, blinks once and waves with its right arm.

The arm is stored on its side (the atlas's "rotate"), as a tall thin
picture packs better that way; the reader turns it back.
"""

import json

import screen_art as art
from svg import Svg, rounded_rect

STEM = "animation/skeleton"
PAGE = "skeleton.png"
PADDING = 2

# A sine-like ease in and out, as a cubic bezier.
SINE = [0.37, 0, 0.63, 1]
# One loop of "start", in seconds.
LOOP = 2.4


# Parts ------------------------------------------------------------------

def torso(svg):
    """The body below the head: a small round gummy with two feet, 100 x 100
    units, the feet's soles on the bottom edge."""
    fill = svg.radial([(0, "#ffd0e2"), (0.6, "#ff6a98"), (1, "#c02858")], cx=0.42, cy=0.35, r=0.7)
    foot = svg.linear([(0, "#ff5a8a"), (1, "#a0183e")])
    for x in (30, 70):
        svg.add('<ellipse cx="%g" cy="88" rx="17" ry="10" fill="%s" stroke="#6a0a2a" stroke-width="3"/>' % (x, foot))
    svg.add('<path d="M50 90 C24 90 14 72 16 54 C18 34 32 24 50 24 C68 24 82 34 84 54 C86 72 76 90 50 90Z" '
            'fill="%s" stroke="#6a0a2a" stroke-width="3"/>' % fill)
    svg.add('<ellipse cx="50" cy="64" rx="20" ry="15" fill="#ffffff" fill-opacity="0.28"/>')
    for x, y in ((32, 48), (68, 50), (40, 78), (62, 80)):
        svg.add('<ellipse cx="%g" cy="%g" rx="1.8" ry="2.6" fill="#ffe890" fill-opacity="0.9"/>' % (x, y))


def arm(svg):
    """An arm hanging from its shoulder at the top: 40 x 100 units, a round
    hand at the bottom."""
    fill = svg.linear([(0, "#ff7aa4"), (1, "#d0306a")], x2=1, y2=0)
    svg.add('<path d="%s" fill="%s" stroke="#6a0a2a" stroke-width="3"/>' % (rounded_rect(9, 4, 22, 74, 11), fill))
    hand = svg.radial([(0, "#ffd0e2"), (0.7, "#ff6a98"), (1, "#c02858")], cx=0.4, cy=0.35)
    svg.add('<circle cx="20" cy="80" r="16" fill="%s" stroke="#6a0a2a" stroke-width="3"/>' % hand)
    svg.add('<ellipse cx="15" cy="74" rx="5" ry="3" fill="#ffffff" fill-opacity="0.5"/>')


def shadow(svg):
    soft = svg.radial([(0, "#1a0a30", 0.45), (0.7, "#1a0a30", 0.25), (1, "#1a0a30", 0)])
    svg.add('<ellipse cx="50" cy="50" rx="50" ry="50" fill="%s"/>' % soft)


class Part:
    """A picture of the atlas: its region name, pixel size, drawing box in
    units, and whether it is stored on its side."""

    def __init__(self, name, width, height, draw, units=(100, 100), rotate=False):
        self.name, self.width, self.height = name, width, height
        self.draw, self.units, self.rotate = draw, units, rotate

    def svg(self):
        svg = Svg(*self.units)
        self.draw(svg)
        return svg.text((self.width, self.height))


PARTS = [
    Part("head", 290, 290, art.mascot_body),
    Part("body", 170, 170, torso),
    Part("arm", 48, 120, arm, (40, 100), rotate=True),
    Part("eye", 40, 54, art.mascot_eye),
    Part("mouth", 64, 54, art.mascot_mouth(True)),
    Part("cheek", 52, 32, art.mascot_cheek),
    Part("shadow", 230, 46, shadow),
]


# Packing ----------------------------------------------------------------

def pack():
    """The page and the atlas text. A part stored on its side is turned a
    quarter clockwise before packing; its trim is then measured back in the
    upright picture."""
    # Only the packing needs the generator's packages.
    from PIL import Image

    import atlas
    from raster import rasterise_all

    images = rasterise_all([(p.name, p.svg(), p.width, p.height) for p in PARTS])
    pieces = []
    for p in PARTS:
        image = images[p.name]
        pieces.append((p.name, image.transpose(Image.Transpose.ROTATE_270) if p.rotate else image, True))
    page, entries = atlas.pack(pieces, PADDING)
    turned = {p.name for p in PARTS if p.rotate}
    lines = ["", PAGE, "size: %d, %d" % page.size, "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for name, x, y, w, h, left, top, full_w, full_h in sorted(entries):
        if name in turned:
            # Upright, the picture's left edge was the page's top edge and its
            # bottom edge the page's left edge.
            size, orig, offset = (h, w), (full_h, full_w), (top, left)
        else:
            size, orig, offset = (w, h), (full_w, full_h), (left, full_h - top - h)
        lines += [name, "  rotate: %s" % ("true" if name in turned else "false"), "  xy: %d, %d" % (x, y),
                  "  size: %d, %d" % size, "  orig: %d, %d" % orig, "  offset: %d, %d" % offset, "  index: -1"]
    return page, "\n".join(lines) + "\n"


# Skeleton ---------------------------------------------------------------

def bone(name, parent=None, x=0, y=0, rotation=0):
    out = {"name": name}
    if parent:
        out["parent"] = parent
    out.update({"x": x, "y": y})
    if rotation:
        out["rotation"] = rotation
    return out


def keys(kind, frames):
    """frames: (time, value[, curve]); a value is an angle, an (x, y) pair or
    a colour."""
    out = []
    for item in frames:
        time, value = item[0], item[1]
        key = {"time": time}
        if kind == "rotate":
            key["angle"] = value
        elif kind == "color":
            key["color"] = value
        else:
            key["x"], key["y"] = value
        if len(item) > 2:
            key["curve"] = item[2]
        out.append(key)
    return out


def start_animation():
    # Two hops a loop: up at 0.6 and 1.8 s, on the ground at 0, 1.2 and 2.4 s.
    hop = lambda low, high: [(0, low, SINE), (0.6, high, SINE), (1.2, low, SINE), (1.8, high, SINE), (LOOP, low)]
    wave = [(0, 0, SINE), (0.35, 112, SINE), (0.55, 92, SINE), (0.75, 122, SINE), (0.95, 92, SINE),
            (1.15, 122, SINE), (1.35, 92, SINE), (1.55, 112, SINE), (1.95, 0), (LOOP, 0)]
    blink = [(0, (1, 1), "stepped"), (1.5, (1, 1)), (1.58, (1, 0.1)), (1.68, (1, 1)), (LOOP, (1, 1))]
    return {
        "bones": {
            "hip": {"scale": keys("scale", hop((1.05, 0.95), (0.97, 1.03)))},
            "body": {"translate": keys("translate", hop((0, 0), (0, 18)))},
            "head": {"rotate": keys("rotate", [(0, -3, SINE), (1.2, 3, SINE), (LOOP, -3)])},
            "eye_l": {"scale": keys("scale", blink)},
            "eye_r": {"scale": keys("scale", blink)},
            "arm_l": {"rotate": keys("rotate", [(0, 0, SINE), (1.2, -10, SINE), (LOOP, 0)])},
            "arm_r": {"rotate": keys("rotate", wave)},
            "shadow": {"scale": keys("scale", hop((1, 1), (0.86, 0.86)))},
        },
        "slots": {
            name: {"color": keys("color", [(0, "ffffffa0", SINE), (1.2, "ffffffff", SINE), (LOOP, "ffffffa0")])}
            for name in ("cheek_l", "cheek_r")
        },
    }


def skeleton():
    # The soles stand 190 units below the origin and the top of the leaf
    # some 175 above: the figure's middle is near the origin.
    bones = [
        bone("root"),
        bone("shadow", "root", 0, -190),
        bone("hip", "root", 0, -190),
        bone("body", "hip"),
        bone("arm_l", "body", -55, 100, -30),
        bone("arm_r", "body", 55, 100, 30),
        bone("head", "body", 0, 120),
        bone("eye_l", "head", -56, 112),
        bone("eye_r", "head", 56, 112),
        bone("mouth", "head", 0, 70),
        bone("cheek_l", "head", -88, 80),
        bone("cheek_r", "head", 88, 80),
    ]
    # Back to front: the waving arm in front of everything.
    slots = [("shadow", "shadow", "shadow"), ("arm_l", "arm_l", "arm"), ("body", "body", "body"),
             ("head", "head", "head"), ("cheek_l", "cheek_l", "cheek"), ("cheek_r", "cheek_r", "cheek"),
             ("eye_l", "eye_l", "eye"), ("eye_r", "eye_r", "eye"), ("mouth", "mouth", "mouth"),
             ("arm_r", "arm_r", "arm")]
    place = {
        "shadow": {"y": 0},
        "body": {"y": 85},
        "head": {"y": 118},
        # Arms hang from the shoulder: the picture's top is at the bone.
        "arm": {"y": -48},
        "eye": {}, "mouth": {}, "cheek": {},
    }
    skins = {}
    for slot, _, picture in slots:
        skins[slot] = {picture: dict(place[picture])}
    return {
        "skeleton": {"width": 300, "height": 470},
        "bones": bones,
        "slots": [{"name": s, "bone": b, "attachment": a} for s, b, a in slots],
        "skins": {"default": skins},
        "animations": {"start": start_animation()},
    }


def write(root, save_png, write_text):
    page, atlas_text = pack()
    save_png(root, STEM + ".png", page)
    write_text(root, STEM + ".atlas", atlas_text)
    write_text(root, STEM + ".json", json.dumps(skeleton(), indent=1) + "\n")
    print("skeleton %s: %d parts on %dx%d" % (STEM, len(PARTS), page.width, page.height))
