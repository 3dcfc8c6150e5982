"""The title screen: its background, the game's logo, the play button and
the twinkles around the logo, and "scene/StartScene.csb" that lays them out
on the 720 x 1280 canvas with its looping timeline.

The mascot (skeleton_art.py) stands at the centre, (360, 640), from about
y = 450 to 815; the logo floats above it and the play button below, on the
candy hills, so nothing the player must read lies under the character.
"""

import screen_art as art
from scenes import Timeline, document, group, node, sprite

TITLE = "images/title/"


def pic(name):
    return TITLE + name + ".png"


# Pictures -----------------------------------------------------------------

def background(svg):
    """360 x 640 units, shown at twice its size: a pink candy sky over
    violet dusk, a glow where the mascot stands, and rolling candy hills
    at the bottom for it and the play button to stand on."""
    sky = svg.linear([(0, "#ff9ed6"), (0.3, "#d07ad8"), (0.62, "#8a4ac0"), (1, "#4a2a8a")])
    svg.add('<rect x="0" y="0" width="360" height="640" fill="%s"/>' % sky)
    glow = svg.radial([(0, "#fff0fa", 0.8), (0.5, "#ffc0ea", 0.35), (1, "#ffc0ea", 0)])
    svg.add('<ellipse cx="180" cy="330" rx="190" ry="190" fill="%s"/>' % glow)
    # Clouds of cream along the top, behind the logo.
    for cx, cy, r in ((40, 150, 46), (100, 130, 40), (290, 140, 44), (340, 160, 38), (200, 105, 30)):
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="#fff4fb" fill-opacity="0.55"/>' % (cx, cy, r))
    bubbles = ((30, 260, 10), (330, 240, 14), (60, 380, 7), (310, 360, 9), (150, 40, 6), (250, 60, 8))
    for x, y, r in bubbles:
        fill = svg.radial([(0, "#ffffff", 0.5), (0.7, "#ffd0f0", 0.2), (1, "#ffd0f0", 0)], cx=0.4, cy=0.35)
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (x, y, r, fill))
    # Hills: mint behind, strawberry in front, each with a cream rim.
    back = svg.linear([(0, "#a8f0d0"), (1, "#40a890")])
    svg.add('<path d="M0 420 C60 396 120 404 180 418 C240 432 300 396 360 406 V640 H0Z" fill="%s" '
            'stroke="#fff4d6" stroke-width="4"/>' % back)
    front = svg.linear([(0, "#ff9ac0"), (1, "#c0306a")])
    svg.add('<path d="M0 486 C70 462 130 470 180 472 C240 474 300 458 360 478 V640 H0Z" fill="%s" '
            'stroke="#fff4d6" stroke-width="4"/>' % front)
    # Sprinkles on the front hill.
    colours = ("#ffffff", "#ffd060", "#7ad0ff", "#a0e070")
    for i in range(16):
        x = 14 + (i * 83) % 340
        y = 500 + (i * 37) % 130
        svg.add('<rect x="%g" y="%g" width="11" height="4" rx="2" fill="%s" fill-opacity="0.85" '
                'transform="rotate(%d %g %g)"/>' % (x, y, colours[i % 4], (i * 53) % 180, x + 5.5, y + 2))
    # Lollipops on the back hill, left and right.
    for x, y, c in ((44, 410, "#ffd060"), (318, 398, "#7ad0ff")):
        svg.add('<rect x="%g" y="%g" width="5" height="40" fill="#fff4d6"/>' % (x - 2.5, y))
        svg.add('<circle cx="%g" cy="%g" r="17" fill="%s" stroke="#ffffff" stroke-width="3"/>' % (x, y - 8, c))
        svg.add('<path d="M%g %g a9 9 0 1 1 9 9" fill="none" stroke="#ffffff" stroke-width="3" '
                'stroke-opacity="0.8"/>' % (x - 9, y - 8))


def logo(svg):
    """640 x 260 units: the game's name in round candy letters, pink then
    gold, with a cream outline, a soft drop shadow and a striped swirl."""
    word = ('<text x="320" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="104" '
            'text-anchor="middle" letter-spacing="-3" %s><tspan %s>Sugar</tspan><tspan %s>loom</tspan></text>')
    pink = svg.linear([(0, "#ffd0ea"), (0.5, "#ff5aa0"), (1, "#c0206a")])
    gold = svg.linear([(0, "#fff4b0"), (0.5, "#ffc030"), (1, "#e07a10")])
    # The banner ribbon behind the letters.
    ribbon = svg.linear([(0, "#8a5ad0"), (1, "#4a2a98")])
    svg.add('<path d="M40 150 C160 120 480 120 600 150 L620 214 C480 186 160 186 20 214Z" fill="%s" '
            'stroke="#fff4d6" stroke-width="5" stroke-linejoin="round"/>' % ribbon)
    svg.add('<text x="320" y="196" font-family="DejaVu Sans" font-weight="bold" font-size="30" '
            'text-anchor="middle" fill="#fff4d6" letter-spacing="6">~ MATCH 3 ~</text>')
    # Shadow, cream rim, dark outline, then the two-tone fill.
    for dy, attrs in ((8, 'fill="#2a0a40" fill-opacity="0.35"'),
                      (0, 'fill="none" stroke="#fff4d6" stroke-width="18" stroke-linejoin="round"'),
                      (0, 'fill="none" stroke="#6a0a3a" stroke-width="8" stroke-linejoin="round"')):
        svg.add(word % (120 + dy, attrs, "", ""))
    svg.add(word % (120, "", 'fill="%s"' % pink, 'fill="%s"' % gold))
    # A gloss over the tops of the letters.
    svg.add('<rect x="40" y="50" width="560" height="18" rx="9" fill="#ffffff" fill-opacity="0.22"/>')


def sparkle(svg):
    """A four-pointed twinkle."""
    glow = svg.radial([(0, "#ffffff", 0.9), (0.4, "#fff0c0", 0.35), (1, "#fff0c0", 0)])
    svg.add('<circle cx="50" cy="50" r="50" fill="%s"/>' % glow)
    svg.add('<path d="M50 4 C54 40 60 46 96 50 C60 54 54 60 50 96 C46 60 40 54 4 50 C40 46 46 40 50 4Z" '
            'fill="#ffffff"/>')


def loose_files(Frame):
    """The title's pictures, as image files."""
    return [
        Frame(pic("bg"), 360, 640, background, (360, 640), trim=False),
        Frame(pic("logo"), 640, 260, logo, (640, 260), trim=False),
        Frame(pic("btn_play"), 300, 120, art.wide_button("#a0f070", "#30a020", art.play_mark), (240, 96),
              trim=False),
        Frame(pic("sparkle"), 64, 64, sparkle, trim=False),
    ]


# Scene file ---------------------------------------------------------------

LOGO_AT = (360, 1075)
PLAY_AT = (360, 250)
SPARKLES = ((92, 1170, 0.9), (640, 1150, 0.7), (120, 985, 0.6), (612, 990, 1.0))


def start_scene():
    sparkles = [sprite("sparkle_%d" % (i + 1), pic("sparkle"), position=[x, y], scale=s, opacity=0)
                for i, (x, y, s) in enumerate(SPARKLES)]
    root = group("StartScene", [
        sprite("bg", pic("bg"), position=[360, 640], scale=2),
        sprite("logo", pic("logo"), position=list(LOGO_AT)),
    ] + sparkles + [
        node("button", "btn_play", image=pic("btn_play"), position=list(PLAY_AT)),
    ], size=[720, 1280])
    # One loop of 2 s: the logo floats and breathes, the button beats
    # gently, and the twinkles come and go one after another.
    tl = Timeline()
    x, y = LOGO_AT
    tl.keys("logo", "position", [(0, [x, y], "sineInOut"), (60, [x, y + 12], "sineInOut"), (120, [x, y])])
    tl.keys("logo", "scale", [(0, [1, 1], "sineInOut"), (60, [1.03, 1.03], "sineInOut"), (120, [1, 1])])
    tl.keys("btn_play", "scale", [(0, [1, 1]), (90, [1, 1], "sineOut"), (100, [1.06, 1.06], "sineIn"),
                                  (110, [1, 1]), (120, [1, 1])])
    for i, (_, _, s) in enumerate(SPARKLES):
        start = i * 30
        path = "sparkle_%d" % (i + 1)
        tl.keys(path, "opacity", [(0, 0), (start, 0), (start + 12, 255, "sineOut"), (start + 30, 0, "sineIn"),
                                  (120, 0)])
        tl.keys(path, "rotation", [(0, 0), (start, 0), (start + 30, 90), (120, 90)])
        tl.keys(path, "scale", [(0, [s * 0.4, s * 0.4]), (start, [s * 0.4, s * 0.4]),
                                (start + 12, [s, s], "sineOut"), (start + 30, [s * 0.4, s * 0.4]),
                                (120, [s * 0.4, s * 0.4])])
    return document(root, tl)


def catalogue():
    return {"scene/StartScene.csb": start_scene}
