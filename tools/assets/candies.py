"""Drawing code for the pieces that stand on or lie in the board's cells.

Each of the six colours has its own outline as well as its own hue, so the
board reads without telling colours apart: 1 clover (magenta), 2 rounded
square (green), 3 drop (blue), 4 star (yellow), 5 heart (red), 6 hexagon
(light cyan). The hues follow the score-label tints of the same colours.
Specials keep the outline and add white bands: vertical or horizontal stripes
along the blast, an X for the diagonal candy, a + for the cross candy.
"""

import math

from svg import Svg, path_of, clover, squircle, teardrop, star, heart, hexagon, circle, \
    regular_star, rounded_rect

# light, base, dark, outline
PALETTE = {
    1: ("#ffb3ff", "#d63ce6", "#7a1590", "#4a0758"),
    2: ("#caff9c", "#3fcf3a", "#17791f", "#0b4410"),
    3: ("#b5d6ff", "#3577f2", "#163a9c", "#0b1f5c"),
    4: ("#fffbc2", "#ffd51c", "#c98a00", "#7a4e00"),
    5: ("#ffb0a8", "#f23b32", "#a0121a", "#5c060b"),
    6: ("#eaffff", "#63ecf0", "#1f9aa6", "#0b555e"),
}

OUTLINES = {1: clover, 2: squircle, 3: teardrop, 4: star, 5: heart, 6: hexagon}


def outline_of(colour, scale=1.0):
    return path_of(OUTLINES[colour](scale))


def glossy_body(svg, d, colours, shadow=True):
    """A shape with a drop shadow, a lit body, a rim and a gloss highlight."""
    light, base, dark, rim = colours
    if shadow:
        svg.add('<path d="%s" transform="translate(0 3.5)" fill="#000" fill-opacity="0.35" '
                'filter="%s"/>' % (d, svg.blur(2.2)))
    body = svg.radial([(0, light), (0.45, base), (1, dark)], cx=0.38, cy=0.30, r=0.78)
    svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>'
            % (d, body, rim))
    clip = svg.clip('<path d="%s"/>' % d)
    gloss = svg.linear([(0, "#ffffff", 0.85), (1, "#ffffff", 0.0)], 0, 0, 0, 1)
    svg.add('<g clip-path="%s"><ellipse cx="41" cy="27" rx="25" ry="15" fill="%s" '
            'transform="rotate(-18 41 27)"/>' % (clip, gloss))
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="5" '
            'transform="translate(1.5 2.5)"/></g>' % (d, dark))
    svg.add('<circle cx="30" cy="24" r="3.2" fill="#fff" fill-opacity="0.95"/>')
    return clip


def simple(svg, colour):
    return glossy_body(svg, outline_of(colour), PALETTE[colour])


def _bands(svg, clip, colour, shapes):
    rim = PALETTE[colour][3]
    svg.add('<g clip-path="%s">' % clip)
    for shape in shapes:
        svg.add(shape % {"fill": "#ffffff", "extra": 'stroke="%s" stroke-opacity="0.45" '
                         'stroke-width="1.6" fill-opacity="0.92"' % rim})
    svg.add('</g>')


def striped(svg, colour, vertical):
    clip = simple(svg, colour)
    shapes = []
    for centre in (28, 50, 72):
        if vertical:
            shapes.append('<rect x="%g" y="0" width="9" height="100" fill="%%(fill)s" %%(extra)s/>'
                          % (centre - 4.5))
        else:
            shapes.append('<rect x="0" y="%g" width="100" height="9" fill="%%(fill)s" %%(extra)s/>'
                          % (centre - 4.5))
    _bands(svg, clip, colour, shapes)
    _sparkle(svg)


def diagonal(svg, colour):
    clip = simple(svg, colour)
    shapes = ['<rect x="-10" y="44" width="120" height="12" fill="%%(fill)s" %%(extra)s '
              'transform="rotate(%d 50 50)"/>' % a for a in (45, -45)]
    _bands(svg, clip, colour, shapes)
    svg.add('<circle cx="50" cy="50" r="7" fill="#fff" stroke="%s" stroke-width="1.5"/>'
            % PALETTE[colour][3])
    _sparkle(svg)


def cross(svg, colour):
    clip = simple(svg, colour)
    shapes = ['<rect x="-10" y="43" width="120" height="14" fill="%(fill)s" %(extra)s/>',
              '<rect x="43" y="-10" width="14" height="120" fill="%(fill)s" %(extra)s/>']
    _bands(svg, clip, colour, shapes)
    svg.add('<path d="%s" fill="%s" stroke="#fff" stroke-width="1.5"/>'
            % (path_of(regular_star(50, 50, 11, 5, 4)), PALETTE[colour][0]))
    _sparkle(svg)


def _sparkle(svg, x=70, y=30, size=6):
    svg.add('<path d="%s" fill="#fff"/>' % path_of(regular_star(x, y, size, size * 0.25, 4)))


def bomb(svg, colour):
    simple(svg, colour)
    # A dial for the countdown that the bomb's scene writes over it.
    svg.add('<circle cx="50" cy="54" r="21" fill="#1c1030" fill-opacity="0.88" stroke="#fff" '
            'stroke-width="3"/>')
    for i in range(12):
        a = math.pi * i / 6
        svg.add('<circle cx="%.2f" cy="%.2f" r="1.3" fill="#fff"/>'
                % (50 + 17 * math.sin(a), 54 - 17 * math.cos(a)))
    # The fuse with its spark.
    svg.add('<path d="M62 20 Q70 8 80 11" fill="none" stroke="#5a3a1a" stroke-width="3.5" '
            'stroke-linecap="round"/>')
    svg.add('<path d="%s" fill="#ffe14d" stroke="#ff7b00" stroke-width="1.2"/>'
            % path_of(regular_star(81, 10, 8, 3, 6)))


def question(svg, colour):
    simple(svg, colour)
    svg.add('<circle cx="50" cy="52" r="19" fill="#fff" fill-opacity="0.9" stroke="%s" '
            'stroke-width="2"/>' % PALETTE[colour][3])
    svg.add('<text x="50" y="64" font-family="DejaVu Sans" font-weight="bold" font-size="32" '
            'text-anchor="middle" fill="%s">?</text>' % PALETTE[colour][2])


def mysterybox(svg, colour):
    light, base, dark, rim = PALETTE[colour]
    svg.add('<path d="%s" transform="translate(0 3)" fill="#000" fill-opacity="0.35" filter="%s"/>'
            % (rounded_rect(14, 30, 72, 60, 8), svg.blur(2.2)))
    box = svg.linear([(0, light), (0.4, base), (1, dark)], 0, 0, 0.3, 1)
    svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="2.6"/>'
            % (rounded_rect(16, 40, 68, 48, 6), box, rim))
    svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="2.6"/>'
            % (rounded_rect(11, 29, 78, 16, 5), box, rim))
    ribbon = svg.linear([(0, "#fffbe0"), (1, "#f3c64a")], 0, 0, 1, 0)
    svg.add('<rect x="44" y="29" width="12" height="59" fill="%s" stroke="#b07c10" '
            'stroke-width="1.2"/>' % ribbon)
    svg.add('<path d="M50 29 C36 10 22 18 32 27 C38 31 46 30 50 29 C54 30 62 31 68 27 C78 18 64 10 '
            '50 29Z" fill="%s" stroke="#b07c10" stroke-width="1.5"/>' % ribbon)
    # The colour's own outline as an emblem, so a gift box reads without its hue.
    emblem = path_of([(50 + (x - 50) * 0.26, 64 + (y - 50) * 0.26) for x, y in OUTLINES[colour]()])
    svg.add('<path d="%s" fill="#fff" stroke="%s" stroke-width="1.5"/>' % (emblem, rim))
    svg.add('<rect x="18" y="31" width="26" height="5" rx="2.5" fill="#fff" fill-opacity="0.55"/>')


def chocolate_coat(svg, colour):
    """A chocolate cage over the piece: the outline is traced in chocolate and
    bars cross it, so the colour and the outline still read between them."""
    d = outline_of(colour)
    clip = svg.clip('<path d="%s"/>' % d)
    choc = svg.linear([(0, "#9a6238"), (0.5, "#5c3216"), (1, "#3a1c08")], 0, 0, 0, 1)
    svg.add('<g clip-path="%s">' % clip)
    svg.add('<path d="%s" fill="#4a2610" fill-opacity="0.28"/>' % d)
    for x in (36, 64):
        svg.add('<rect x="%g" y="0" width="9" height="100" fill="%s"/>' % (x - 4.5, choc))
    for y in (38, 66):
        svg.add('<rect x="0" y="%g" width="100" height="9" fill="%s"/>' % (y - 4.5, choc))
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="11"/>' % (d, choc))
    svg.add('</g>')
    svg.add('<path d="%s" fill="none" stroke="#2a1204" stroke-width="2.4" stroke-linejoin="round"/>' % d)
    for x in (36, 64):
        svg.add('<rect x="%g" y="8" width="2.2" height="84" fill="#d8a070" fill-opacity="0.55" '
                'clip-path="%s"/>' % (x - 3.5, clip))
    for x, y in ((36, 38), (64, 38), (36, 66), (64, 66)):
        svg.add('<circle cx="%g" cy="%g" r="3.2" fill="#7a4620" stroke="#d8a070" stroke-width="1"/>'
                % (x, y))


def choco(svg, colour):
    simple(svg, colour)
    chocolate_coat(svg, colour)


def choco_bomb(svg, colour):
    bomb(svg, colour)
    chocolate_coat(svg, colour)


RAINBOW = ("#ff4040", "#ffb020", "#ffe640", "#40d040", "#40a0ff", "#c050ff", "#ff60c0", "#ffffff")


def five(svg):
    d = path_of(circle(50, 50, 40))
    svg.add('<path d="%s" transform="translate(0 3.5)" fill="#000" fill-opacity="0.4" filter="%s"/>'
            % (d, svg.blur(2.2)))
    body = svg.radial([(0, "#8c5a3a"), (0.55, "#4a2612"), (1, "#1e0c04")], cx=0.38, cy=0.32, r=0.75)
    svg.add('<path d="%s" fill="%s" stroke="#120600" stroke-width="2.6"/>' % (d, body))
    # Sprinkles in every colour, laid out on a fixed spiral so each run draws the same ball.
    for i in range(34):
        r = 6 + 30 * math.sqrt((i + 0.5) / 34)
        a = i * 2.39996
        x, y = 50 + r * math.cos(a), 50 + r * math.sin(a)
        angle = (i * 47) % 180
        svg.add('<rect x="%.2f" y="%.2f" width="9" height="3.6" rx="1.8" fill="%s" '
                'transform="rotate(%d %.2f %.2f)"/>' % (x - 4.5, y - 1.8, RAINBOW[i % 7], angle, x, y))
    clip = svg.clip('<path d="%s"/>' % d)
    gloss = svg.linear([(0, "#ffffff", 0.7), (1, "#ffffff", 0.0)])
    svg.add('<ellipse cx="40" cy="27" rx="22" ry="12" fill="%s" clip-path="%s" '
            'transform="rotate(-20 40 27)"/>' % (gloss, clip))
    svg.add('<circle cx="31" cy="24" r="3" fill="#fff"/>')


def cake(svg, layers):
    """A tiered cake; every layer the cake still has is one tier."""
    tiers = []
    bottom = 90
    height = 62.0 / max(layers, 3) if layers > 1 else 30
    width = 80
    svg.add('<ellipse cx="50" cy="91" rx="42" ry="6" fill="#000" fill-opacity="0.3" filter="%s"/>'
            % svg.blur(2))
    for i in range(layers):
        tiers.append((bottom - height, height, width))
        bottom -= height
        width -= 12 if layers > 3 else 16
    sponge = svg.linear([(0, "#ffe1b0"), (1, "#d99a55")])
    icing_colours = ("#ff8fc8", "#fff1f8", "#ffb3d9", "#ff6fae", "#fff1f8")
    for i, (top, h, w) in enumerate(tiers):
        x = 50 - w / 2
        svg.add('<path d="%s" fill="%s" stroke="#7a3d14" stroke-width="2"/>'
                % (rounded_rect(x, top, w, h, 5), sponge))
        band = h * 0.35
        scallops = "".join(" q%g %g %g 0" % (-w / 10, band * 0.9, -w / 5) for _ in range(5))
        svg.add('<path d="M%g %g h%g v%g%s z" fill="%s" stroke="#b0306a" stroke-width="1.4" '
                'stroke-linejoin="round"/>'
                % (x, top, w, band, scallops, icing_colours[i % len(icing_colours)]))
        svg.add('<rect x="%g" y="%g" width="%g" height="2.5" rx="1.2" fill="#fff" fill-opacity="0.7"/>'
                % (x + 4, top + 2, w * 0.4))
    top = tiers[-1][0]
    svg.add('<circle cx="50" cy="%g" r="6" fill="#e8102a" stroke="#6a0010" stroke-width="1.5"/>'
            % (top - 4))
    svg.add('<circle cx="48" cy="%g" r="1.8" fill="#fff"/>' % (top - 6))
    svg.add('<path d="M50 %g q3 -8 8 -9" fill="none" stroke="#2a7a1a" stroke-width="2"/>' % (top - 9))


def icecream(svg):
    svg.add('<ellipse cx="50" cy="90" rx="30" ry="5" fill="#000" fill-opacity="0.3" filter="%s"/>'
            % svg.blur(2))
    cone = svg.linear([(0, "#f5c77a"), (1, "#b8782e")], 0, 0, 1, 0)
    svg.add('<path d="M30 50 L50 92 L70 50 Z" fill="%s" stroke="#7a4a14" stroke-width="2" '
            'stroke-linejoin="round"/>' % cone)
    for k in range(4):
        svg.add('<path d="M%g 50 L%g 80" stroke="#8a5a20" stroke-width="1.2"/>' % (34 + 8 * k, 47 + 2 * k))
        svg.add('<path d="M%g 50 L%g 80" stroke="#8a5a20" stroke-width="1.2"/>' % (66 - 8 * k, 53 - 2 * k))
    scoop = svg.radial([(0, "#fff8fb"), (0.6, "#ffd2e6"), (1, "#f08ab8")], cx=0.4, cy=0.3, r=0.8)
    scoop_d = path_of([(50 + r * math.sin(t), 34 - r * math.cos(t) * 0.85)
                    for t, r in ((2 * math.pi * i / 120, 27 + 3 * math.cos(7 * 2 * math.pi * i / 120))
                                 for i in range(120))])
    svg.add('<path d="%s" fill="%s" stroke="#b04a7a" stroke-width="2.2"/>' % (scoop_d, scoop))
    svg.add('<path d="M24 46 q6 10 12 0 q7 12 14 0 q7 12 14 0 q6 10 12 0" fill="%s" stroke="#b04a7a" '
            'stroke-width="2"/>' % scoop)
    svg.add('<ellipse cx="40" cy="22" rx="9" ry="5" fill="#fff" fill-opacity="0.85" '
            'transform="rotate(-25 40 22)"/>')
    for x, y, c in ((58, 24, "#ff4060"), (46, 36, "#40b0ff"), (62, 38, "#ffd030"), (36, 32, "#60d060")):
        svg.add('<rect x="%g" y="%g" width="6" height="2.5" rx="1.2" fill="%s" '
                'transform="rotate(35 %g %g)"/>' % (x, y, c, x, y))


def milk_bottle(svg):
    svg.add('<ellipse cx="50" cy="92" rx="24" ry="4" fill="#000" fill-opacity="0.3" filter="%s"/>'
            % svg.blur(2))
    outline = "M38 8 H62 V20 Q62 26 68 32 Q76 40 76 52 V84 Q76 92 68 92 H32 Q24 92 24 84 V52 " \
              "Q24 40 32 32 Q38 26 38 20 Z"
    glass = svg.linear([(0, "#e8f6ff"), (0.5, "#bfe3f7"), (1, "#8cc2e0")], 0, 0, 1, 0)
    svg.add('<path d="%s" fill="%s" stroke="#3a6a8a" stroke-width="2.4"/>' % (outline, glass))
    clip = svg.clip('<path d="%s"/>' % outline)
    milk = svg.linear([(0, "#ffffff"), (1, "#e6ecf2")], 0, 0, 1, 0)
    svg.add('<path d="M20 46 Q35 40 50 46 T80 46 V100 H20 Z" fill="%s" clip-path="%s"/>' % (milk, clip))
    svg.add('<rect x="35" y="4" width="30" height="9" rx="3" fill="#3a8ae0" stroke="#1a4a8a" '
            'stroke-width="2"/>')
    svg.add('<rect x="30" y="58" width="40" height="18" rx="4" fill="#3a8ae0" fill-opacity="0.9"/>')
    svg.add('<path d="%s" fill="#fff"/>' % path_of(regular_star(50, 67, 7, 3)))
    svg.add('<rect x="30" y="36" width="5" height="46" rx="2.5" fill="#fff" fill-opacity="0.75"/>')


def ironstar(svg):
    d = path_of(regular_star(50, 53, 44, 21))
    svg.add('<path d="%s" transform="translate(0 3)" fill="#000" fill-opacity="0.4" filter="%s"/>'
            % (d, svg.blur(2)))
    metal = svg.linear([(0, "#f4f6f8"), (0.35, "#a8b0b8"), (0.6, "#6a737c"), (1, "#c8d0d8")], 0, 0, 1, 1)
    svg.add('<path d="%s" fill="%s" stroke="#2a3036" stroke-width="2.8" stroke-linejoin="round"/>'
            % (d, metal))
    inner = path_of(regular_star(50, 53, 30, 14))
    svg.add('<path d="%s" fill="none" stroke="#fff" stroke-opacity="0.6" stroke-width="2" '
            'stroke-linejoin="round"/>' % inner)
    for i in range(5):
        a = 2 * math.pi * i / 5
        x, y = 50 + 30 * math.sin(a), 53 - 30 * math.cos(a)
        svg.add('<circle cx="%.2f" cy="%.2f" r="3" fill="#545c64" stroke="#e0e4e8" stroke-width="1"/>'
                % (x, y))
    svg.add('<circle cx="50" cy="53" r="7" fill="#7a838c" stroke="#e0e4e8" stroke-width="1.5"/>')


def drop_cherry(svg):
    svg.add('<ellipse cx="50" cy="90" rx="32" ry="5" fill="#000" fill-opacity="0.3" filter="%s"/>'
            % svg.blur(2))
    svg.add('<path d="M36 56 Q44 24 58 10 M66 58 Q62 30 58 10" fill="none" stroke="#3a7a1a" '
            'stroke-width="3.5" stroke-linecap="round"/>')
    svg.add('<path d="M58 10 q14 -6 22 6 q-12 6 -22 -6z" fill="#5ac030" stroke="#2a6a10" stroke-width="1.5"/>')
    for cx, cy in ((34, 66), (66, 68)):
        body = svg.radial([(0, "#ff9a9a"), (0.5, "#e0141e"), (1, "#6a0008")], cx=0.38, cy=0.3, r=0.8)
        svg.add('<circle cx="%g" cy="%g" r="20" fill="%s" stroke="#4a0006" stroke-width="2.4"/>'
                % (cx, cy, body))
        svg.add('<ellipse cx="%g" cy="%g" rx="7" ry="4.5" fill="#fff" fill-opacity="0.85" '
                'transform="rotate(-30 %g %g)"/>' % (cx - 7, cy - 8, cx - 7, cy - 8))


def drop_nut(svg):
    svg.add('<ellipse cx="50" cy="91" rx="30" ry="5" fill="#000" fill-opacity="0.3" filter="%s"/>'
            % svg.blur(2))
    shell = svg.radial([(0, "#f0b878"), (0.55, "#b06a28"), (1, "#5a2c08")], cx=0.38, cy=0.3, r=0.8)
    svg.add('<path d="M50 90 C22 88 18 60 24 46 H76 C82 60 78 88 50 90Z" fill="%s" stroke="#3a1a04" '
            'stroke-width="2.4"/>' % shell)
    cap = svg.linear([(0, "#9a7040"), (1, "#5a3a18")])
    svg.add('<path d="M18 48 C18 26 82 26 82 48 Q50 56 18 48Z" fill="%s" stroke="#3a1a04" '
            'stroke-width="2.4"/>' % cap)
    for x in range(26, 78, 8):
        svg.add('<path d="M%g 34 l4 10" stroke="#3a2008" stroke-width="1.2" stroke-opacity="0.6"/>' % x)
    svg.add('<path d="M50 30 q2 -12 10 -16" fill="none" stroke="#5a3a18" stroke-width="4" '
            'stroke-linecap="round"/>')
    svg.add('<ellipse cx="38" cy="62" rx="6" ry="10" fill="#fff" fill-opacity="0.55"/>')


def paper(svg, thickness):
    """A sheet of candy paper filling the cell; the thicker one is deeper in
    colour and shows a second sheet underneath."""
    if thickness == 2:
        svg.add('<path d="%s" fill="#6a2ab8" fill-opacity="0.75" stroke="#fff" stroke-opacity="0.6" '
                'stroke-width="2" transform="translate(3 3)"/>' % rounded_rect(5, 5, 88, 88, 10))
        top, bottom, opacity = "#b27cff", "#7436c8", 0.85
    else:
        top, bottom, opacity = "#ffe0f4", "#e4a8f0", 0.62
    fill = svg.linear([(0, top), (1, bottom)], 0, 0, 1, 1)
    svg.add('<path d="%s" fill="%s" fill-opacity="%g" stroke="#fff" stroke-opacity="0.9" '
            'stroke-width="2.5"/>' % (rounded_rect(4, 4, 88, 88, 10), fill, opacity))
    for i in range(-2, 3):
        svg.add('<path d="M%g 4 l-30 88" stroke="#fff" stroke-opacity="0.22" stroke-width="5"/>'
                % (40 + 22 * i))
    svg.add('<path d="M10 12 h30" stroke="#fff" stroke-opacity="0.8" stroke-width="3" '
            'stroke-linecap="round"/>')


def milk_spread(svg):
    pts = blob(lambda t: 44 + 3.5 * math.sin(5 * t) + 2 * math.cos(9 * t))
    milk = svg.radial([(0, "#ffffff"), (0.8, "#f4f8ff"), (1, "#dfe8f4")], r=0.6)
    svg.add('<path d="%s" fill="%s" fill-opacity="0.86" stroke="#c8d8ec" stroke-width="2"/>'
            % (path_of(pts), milk))
    for x, y, r in ((30, 30, 6), (68, 40, 4), (44, 70, 5)):
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="#fff"/>' % (x, y, r))


def blob(radius_at, steps=120):
    return [(50 + radius_at(2 * math.pi * i / steps) * math.sin(2 * math.pi * i / steps),
             50 - radius_at(2 * math.pi * i / steps) * math.cos(2 * math.pi * i / steps))
            for i in range(steps)]


def big_cake(svg):
    """The 2 x 2 cake, drawn in a 200 x 200 box."""
    svg.add('<ellipse cx="100" cy="184" rx="86" ry="12" fill="#000" fill-opacity="0.3" filter="%s"/>'
            % svg.blur(3))
    svg.add('<ellipse cx="100" cy="178" rx="92" ry="14" fill="#f4f4f8" stroke="#9aa0b0" stroke-width="3"/>')
    sponge = svg.linear([(0, "#ffe8c0"), (1, "#d28a45")])
    choc = svg.linear([(0, "#8a4a24"), (1, "#4a2208")])
    svg.add('<path d="%s" fill="%s" stroke="#6a3210" stroke-width="3"/>'
            % (rounded_rect(18, 96, 164, 80, 14), sponge))
    svg.add('<rect x="20" y="128" width="160" height="12" fill="%s"/>' % choc)
    svg.add('<path d="%s" fill="%s" stroke="#6a3210" stroke-width="3"/>'
            % (rounded_rect(36, 44, 128, 60, 12), sponge))
    svg.add('<rect x="38" y="70" width="124" height="10" fill="%s"/>' % choc)
    icing = "#ff8ec6"
    svg.add('<path d="M16 100 Q16 90 30 90 H170 Q184 90 184 100 q-10 18 -20 0 q-10 18 -20 0 '
            'q-10 18 -20 0 q-10 18 -20 0 q-10 18 -20 0 q-10 18 -20 0 q-10 18 -20 0 q-10 18 -24 0Z" '
            'fill="%s" stroke="#b0306a" stroke-width="2.5"/>' % icing)
    svg.add('<path d="M34 48 Q34 38 46 38 H154 Q166 38 166 48 q-8 16 -16 0 q-8 16 -16 0 q-8 16 -16 0 '
            'q-8 16 -16 0 q-8 16 -16 0 q-8 16 -16 0 q-8 16 -16 0 Z" fill="#fff4fa" stroke="#b0306a" '
            'stroke-width="2.5"/>')
    for x in (60, 100, 140):
        svg.add('<circle cx="%g" cy="30" r="11" fill="#e8102a" stroke="#6a0010" stroke-width="2"/>' % x)
        svg.add('<circle cx="%g" cy="26" r="3.5" fill="#fff"/>' % (x - 4))
    for i, x in enumerate(range(30, 176, 16)):
        svg.add('<rect x="%g" y="150" width="9" height="4" rx="2" fill="%s" transform="rotate(%d %g 152)"/>'
                % (x, RAINBOW[i % 6], (i * 37) % 90 - 45, x))
    svg.add('<rect x="26" y="100" width="8" height="60" rx="4" fill="#fff" fill-opacity="0.45"/>')


def big_bread(svg):
    """The 1 x 4 loaf, drawn lying in a 400 x 100 box."""
    svg.add('<ellipse cx="200" cy="90" rx="186" ry="8" fill="#000" fill-opacity="0.3" filter="%s"/>'
            % svg.blur(3))
    crust = svg.linear([(0, "#f6c070"), (0.5, "#c87a2a"), (1, "#7a400e")])
    svg.add('<path d="M14 60 C14 18 40 10 80 12 H320 C360 10 386 18 386 60 V78 Q386 90 372 90 H28 '
            'Q14 90 14 78Z" fill="%s" stroke="#5a2a06" stroke-width="3"/>' % crust)
    for x in range(70, 360, 60):
        svg.add('<path d="M%g 22 q18 14 34 0" fill="none" stroke="#ffe0a0" stroke-width="6" '
                'stroke-linecap="round"/>' % x)
        svg.add('<path d="M%g 22 q18 14 34 0" fill="none" stroke="#8a4a10" stroke-width="2" '
                'stroke-linecap="round" transform="translate(0 4)"/>' % x)
    svg.add('<path d="M40 30 Q60 18 110 18" fill="none" stroke="#fff" stroke-opacity="0.6" '
            'stroke-width="6" stroke-linecap="round"/>')
    for x in range(30, 380, 22):
        svg.add('<ellipse cx="%g" cy="%g" rx="2.5" ry="1.5" fill="#fff3d0"/>' % (x, 40 + (x * 7) % 30))


def transparent(svg):
    del svg


def draw_candy(name):
    """The drawing for a frame name under images/candy/, or None."""
    import re
    m = re.fullmatch(r"(simple|vertical|horizontal|diagonal|cross|bomb|question|mysterybox|choco|"
                     r"choco_bomb)_(\d)", name)
    if m:
        kind, colour = m.group(1), int(m.group(2))
        table = {"simple": simple, "vertical": lambda s, c: striped(s, c, True),
                 "horizontal": lambda s, c: striped(s, c, False), "diagonal": diagonal,
                 "cross": cross, "bomb": bomb, "question": question, "mysterybox": mysterybox,
                 "choco": choco, "choco_bomb": choco_bomb}
        return lambda s: table[kind](s, colour)
    m = re.fullmatch(r"cake_(\d)", name)
    if m:
        return lambda s: cake(s, int(m.group(1)))
    fixed = {"five": five, "icecream": icecream, "milk_bottle": milk_bottle, "ironstar": ironstar,
             "drop_1": drop_cherry, "drop_2": drop_nut, "paper_1": lambda s: paper(s, 1),
             "paper_2": lambda s: paper(s, 2), "milk_spread": milk_spread,
             "transparent_candy_sprite": transparent}
    return fixed.get(name)


CANDY_NAMES = (["%s_%d" % (k, c) for k in ("simple", "vertical", "horizontal", "diagonal", "cross",
                                           "bomb", "question", "mysterybox", "choco", "choco_bomb")
                for c in range(1, 7)]
               + ["five"] + ["cake_%d" % i for i in range(1, 6)]
               + ["icecream", "milk_bottle", "ironstar", "drop_1", "drop_2", "paper_1", "paper_2",
                  "milk_spread", "transparent_candy_sprite"])


def render_candy(name, units=100):
    svg = Svg(units, units)
    draw_candy(name)(svg)
    return svg
