"""Drawing code for the board (tile, belts, border pieces, marks), the target
icons of the head-up display, the effect sprites, the interface pieces and the
level map's pieces.

Border pieces work in the border node's units, where a cell is 114 units
square: an edge line lies 6 units inside the void cell, is 12 units thick and
reaches the playable cell's edge, so its pixel size is its unit size.
"""

import math

import banner_art
import bed_art
import candies
import flight_art
import hint_art
import icon_art
import life_screens
import map_art
import mapnav_art
import screens
import shop_screens
import title_screen
from svg import Svg, path_of, regular_star, rounded_rect, circle

EDGE = "#fff4d6"
EDGE_DARK = "#7a4a9a"


class Frame:
    """One picture: its frame name, size in pixels, drawing box in units and
    drawing function."""

    def __init__(self, name, width, height, draw, units=None, trim=True):
        self.name = name
        self.width = width
        self.height = height
        self.units = units or (100, 100)
        self.draw = draw
        self.trim = trim

    def svg(self):
        svg = Svg(*self.units)
        self.draw(svg)
        return svg.text((self.width, self.height))


# Board ------------------------------------------------------------------

def tile(svg):
    # Opaque to the edge: the tiles are the stencil that lets pieces show,
    # so a rounded or soft edge would cut the corners of the pieces.
    fill = svg.linear([(0, "#4a3a9a"), (1, "#2a1f6a")], 0, 0, 1, 1)
    svg.add('<rect x="0" y="0" width="100" height="100" fill="%s"/>' % fill)
    svg.add('<rect x="2" y="2" width="96" height="96" fill="none" stroke="#7a6ad0" '
            'stroke-opacity="0.6" stroke-width="2"/>')
    svg.add('<rect x="6" y="6" width="88" height="88" rx="10" fill="#ffffff" fill-opacity="0.06"/>')


def _belt_base(svg, path):
    svg.add('<path d="%s" fill="none" stroke="#2a2430" stroke-width="58"/>' % path)
    svg.add('<path d="%s" fill="none" stroke="#6a6478" stroke-width="50"/>' % path)
    svg.add('<path d="%s" fill="none" stroke="#8a849a" stroke-width="34"/>' % path)


def _arrow(svg, x, y, angle):
    svg.add('<path d="M-9 -9 L3 0 L-9 9 L-4 0Z" fill="#ffe040" stroke="#7a5a00" stroke-width="1.5" '
            'transform="translate(%.2f %.2f) rotate(%.2f)"/>' % (x, y, angle))


def conveyer_l2r(svg):
    _belt_base(svg, "M0 50 H100")
    for x in (22, 50, 78):
        _arrow(svg, x, 50, 0)


def _conveyer_turn(svg, clockwise):
    # Both turns run between the middle of the bottom edge and the middle of
    # the left edge around the bottom-left corner; only the travel differs.
    _belt_base(svg, "M50 100 A50 50 0 0 0 0 50")
    for k in (0.2, 0.5, 0.8):
        a = k * math.pi / 2
        x, y = 50 * math.cos(a), 100 - 50 * math.sin(a)
        heading = -math.degrees(a) - 90 if not clockwise else -math.degrees(a) + 90
        _arrow(svg, x, y, heading)


def conveyer_ccw(svg):
    _conveyer_turn(svg, False)


def conveyer_cw(svg):
    _conveyer_turn(svg, True)


def edge_line(horizontal, void_below_or_right):
    def draw(svg):
        if horizontal:
            svg.add('<rect x="0" y="2" width="40" height="8" fill="%s"/>' % EDGE)
            shade_y = 8 if void_below_or_right else 2
            svg.add('<rect x="0" y="%g" width="40" height="2" fill="%s" fill-opacity="0.7"/>'
                    % (shade_y, EDGE_DARK))
        else:
            svg.add('<rect x="2" y="0" width="8" height="40" fill="%s"/>' % EDGE)
            shade_x = 8 if void_below_or_right else 2
            svg.add('<rect x="%g" y="0" width="2" height="40" fill="%s" fill-opacity="0.7"/>'
                    % (shade_x, EDGE_DARK))
    return draw


def void_corner(corner):
    """A rounded inner corner of a void cell, drawn in a 40 x 40 piece whose
    centre is 38 units from the cell's centre towards the corner; the two
    lines it joins run 13 units from the piece's centre."""
    # Drawn for the top-left corner, then mirrored.
    flip = {"lt": (1, 1), "rt": (-1, 1), "lb": (1, -1), "rb": (-1, -1)}[corner]

    def draw(svg):
        path = "M40 7 H20 A13 13 0 0 0 7 20 V40"
        svg.add('<g transform="translate(20 20) scale(%d %d) translate(-20 -20)">' % flip)
        svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="8"/>' % (path, EDGE))
        svg.add('<path d="M40 11 H20 A9 9 0 0 0 11 20 V40" fill="none" stroke="%s" stroke-opacity="0.7" '
                'stroke-width="2"/></g>' % EDGE_DARK)
    return draw


def outer_corner(corner):
    """The 12 x 12 cap where two edge lines meet around a playable cell's
    corner; named, like the lines, from the void side."""
    # tile_corner_rb sits at a playable cell's upper-left: round towards the upper left.
    flip = {"rb": (1, 1), "lb": (-1, 1), "rt": (1, -1), "lt": (-1, -1)}[corner]

    def draw(svg):
        svg.add('<g transform="translate(6 6) scale(%d %d) translate(-6 -6)">' % flip)
        svg.add('<path d="M10 2 A8 8 0 0 0 2 10 V12 H10 V12 H12 V2Z" fill="%s"/>' % EDGE)
        svg.add('</g>')
    return draw


def drop_mark(svg):
    svg.add('<path d="M20 20 H80 L50 70Z" fill="#60ff80" fill-opacity="0.35"/>')
    for i, y in enumerate((18, 40, 62)):
        svg.add('<path d="M28 %g L50 %g L72 %g" fill="none" stroke="#ffffff" stroke-opacity="%g" '
                'stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
                % (y, y + 18, y, 0.5 + 0.25 * i))


def hole(svg, entering):
    ring = svg.radial([(0, "#000000"), (0.6, "#201040"), (0.85, "#8a60ff"), (1, "#8a60ff", 0)])
    svg.add('<ellipse cx="50" cy="50" rx="46" ry="18" fill="%s"/>' % ring)
    colour = "#ffa040" if entering else "#40e0ff"
    svg.add('<ellipse cx="50" cy="50" rx="40" ry="14" fill="none" stroke="%s" stroke-width="3"/>' % colour)
    for dx in (-18, 0, 18):
        if entering:
            svg.add('<path d="M%g 30 l0 10 l-5 -4 m5 4 l5 -4" fill="none" stroke="%s" stroke-width="3" '
                    'stroke-linecap="round"/>' % (50 + dx, colour))
        else:
            svg.add('<path d="M%g 70 l0 -10 l-5 4 m5 -4 l5 4" fill="none" stroke="%s" stroke-width="3" '
                    'stroke-linecap="round"/>' % (50 + dx, colour))


# The big cake's life bar is tall enough to carry its count in digits that
# read at play size (the label sits on the bar).
def lifebar_bg(svg):
    svg.add('<path d="%s" fill="#2a1030" stroke="#fff" stroke-width="3"/>' % rounded_rect(2, 2, 146, 30, 15))


def lifebar(svg):
    fill = svg.linear([(0, "#a0ff60"), (1, "#30a020")])
    svg.add('<path d="%s" fill="%s"/>' % (rounded_rect(0, 0, 142, 26, 13), fill))
    svg.add('<rect x="8" y="3" width="126" height="6" rx="3" fill="#fff" fill-opacity="0.6"/>')


# Target icons -----------------------------------------------------------

def _candy_at(svg, name, x, y, size):
    """Draws a candy picture into the box (x, y, size, size)."""
    inner = Svg()
    candies.draw_candy(name)(inner)
    # Re-number the nested drawing's ids by drawing it into our own document.
    svg.add('<g transform="translate(%g %g) scale(%g)">' % (x, y, size / 100.0))
    _splice(svg, inner)
    svg.add('</g>')


def _splice(svg, inner):
    prefix = svg.uid("n")
    for text in inner.defs:
        svg.defs.append(text.replace('id="', 'id="%s' % prefix))
    for text in inner.body:
        svg.add(text.replace("url(#", "url(#%s" % prefix))


def _draw_into(svg, draw, x, y, size):
    inner = Svg()
    draw(inner)
    svg.add('<g transform="translate(%g %g) scale(%g)">' % (x, y, size / 100.0))
    _splice(svg, inner)
    svg.add('</g>')


SPECIAL_ICON = {"line": "horizontal_3", "diag": "diagonal_5", "cross": "cross_2", "five": "five"}


def target_icon(code):
    singles = {"paper": lambda s: candies.paper(s, 2), "milk": candies.milk_spread,
               "drop1": candies.drop_cherry, "drop2": candies.drop_nut, "icecream": candies.icecream,
               "cake": lambda s: candies.cake(s, 3), "ironstar": candies.ironstar}

    def draw(svg):
        if code.startswith("simple_"):
            _candy_at(svg, code, 0, 0, 100)
        elif code in singles:
            _draw_into(svg, singles[code], 0, 0, 100)
        elif code == "bigcake":
            inner = Svg(200, 200)
            candies.big_cake(inner)
            svg.add('<g transform="scale(0.5)">')
            _splice(svg, inner)
            svg.add('</g>')
        elif code == "bigbread":
            inner = Svg(400, 100)
            candies.big_bread(inner)
            svg.add('<g transform="translate(50 50) rotate(-35) translate(-62 -16) scale(0.31)">')
            _splice(svg, inner)
            svg.add('</g>')
        elif code in SPECIAL_ICON:
            _candy_at(svg, SPECIAL_ICON[code], 0, 0, 100)
        else:
            first, second = code.split("-")
            _candy_at(svg, SPECIAL_ICON[first], -2, -2, 68)
            _candy_at(svg, SPECIAL_ICON[second], 34, 34, 68)
            svg.add('<circle cx="50" cy="50" r="11" fill="#fff" stroke="#6a2a90" stroke-width="2.5"/>')
            svg.add('<path d="M43 50 H57 M50 43 V57" stroke="#6a2a90" stroke-width="4" '
                    'stroke-linecap="round"/>')
    return draw


TARGET_CODES = (["simple_%d" % i for i in range(1, 7)]
                + ["paper", "milk", "drop1", "drop2", "icecream", "cake", "bigcake", "bigbread",
                   "ironstar", "line", "diag", "cross", "five", "cross-cross", "cross-diag",
                   "cross-line", "cross-five", "line-line", "line-diag", "line-five", "diag-diag",
                   "diag-five", "five-five"])


# Effects ----------------------------------------------------------------

def circle_white(svg):
    glow = svg.radial([(0, "#ffffff"), (0.55, "#ffffff", 0.9), (1, "#ffffff", 0)])
    svg.add('<circle cx="50" cy="50" r="50" fill="%s"/>' % glow)


def guang(svg):
    """A soft star of light."""
    glow = svg.radial([(0, "#ffffff"), (0.25, "#fff8c0", 0.8), (1, "#ffe080", 0)])
    svg.add('<circle cx="50" cy="50" r="50" fill="%s"/>' % glow)
    for angle in range(0, 180, 45):
        svg.add('<ellipse cx="50" cy="50" rx="%g" ry="3" fill="#ffffff" fill-opacity="0.8" '
                'transform="rotate(%d 50 50)"/>' % (48 if angle % 90 == 0 else 30, angle))


def guangquan(svg):
    ring = svg.radial([(0, "#ffffff", 0), (0.72, "#ffffff", 0), (0.84, "#ffffff", 1), (1, "#ffffff", 0)])
    svg.add('<circle cx="50" cy="50" r="50" fill="%s"/>' % ring)


def glove_hand(svg):
    glove = svg.linear([(0, "#ffffff"), (1, "#d8dce8")], 0, 0, 1, 1)
    svg.add('<path d="M30 92 C20 80 12 62 16 52 C19 45 27 47 30 54 L33 60 V22 C33 14 45 14 45 22 '
            'V46 V18 C45 10 57 10 57 18 V46 V22 C57 14 69 14 69 22 V48 V32 C69 25 80 25 80 32 '
            'V64 C80 80 72 92 60 92Z" fill="%s" stroke="#2a2a4a" stroke-width="3.5" '
            'stroke-linejoin="round"/>' % glove)
    svg.add('<rect x="32" y="84" width="44" height="12" rx="4" fill="#ff5a8a" stroke="#2a2a4a" '
            'stroke-width="3"/>')
    for x in (45, 57, 69):
        svg.add('<path d="M%g 46 V60" stroke="#2a2a4a" stroke-width="2" stroke-opacity="0.5"/>' % x)


def star_sprite(svg):
    fill = svg.radial([(0, "#ffffff"), (0.5, "#fff4a0"), (1, "#ffc020")], cy=0.4)
    svg.add('<path d="%s" fill="%s" stroke="#e08a00" stroke-width="3" stroke-linejoin="round"/>'
            % (path_of(regular_star(50, 53, 46, 20)), fill))


def spark(svg):
    glow = svg.radial([(0, "#ffffff"), (0.3, "#ffffff", 0.9), (1, "#ffffff", 0)])
    svg.add('<circle cx="50" cy="50" r="30" fill="%s"/>' % glow)
    svg.add('<path d="%s" fill="#fff"/>' % path_of(regular_star(50, 50, 50, 7, 4)))


def beam(svg):
    """A line blast: white core, soft coloured halo; drawn 400 x 100 units."""
    halo = svg.linear([(0, "#ffffff", 0), (0.3, "#a0e0ff", 0.6), (0.5, "#ffffff", 1),
                       (0.7, "#a0e0ff", 0.6), (1, "#ffffff", 0)], 0, 0, 0, 1)
    fade = svg.linear([(0, "#fff", 0), (0.12, "#fff", 1), (0.88, "#fff", 1), (1, "#fff", 0)], 0, 0, 1, 0)
    mask = svg.uid("m")
    svg.defs.append('<mask id="%s"><rect width="400" height="100" fill="%s"/></mask>' % (mask, fade))
    svg.add('<g mask="url(#%s)"><rect x="0" y="20" width="400" height="60" fill="%s"/>' % (mask, halo))
    svg.add('<rect x="0" y="44" width="400" height="12" rx="6" fill="#ffffff"/></g>')


def burst(svg):
    glow = svg.radial([(0, "#ffffff"), (0.4, "#fff0c0", 0.9), (1, "#ffb040", 0)])
    svg.add('<circle cx="50" cy="50" r="48" fill="%s"/>' % glow)
    svg.add('<path d="%s" fill="#ffffff" fill-opacity="0.9"/>' % path_of(regular_star(50, 50, 48, 16, 8)))


def shard(svg):
    svg.add('<path d="M50 4 L64 50 L50 96 L36 50Z" fill="#ffffff"/>')


def chocolate_bit(svg):
    svg.add('<path d="M20 30 L60 14 L86 44 L70 84 L26 76Z" fill="#6a3a18" stroke="#2a1204" '
            'stroke-width="4" stroke-linejoin="round"/>')
    svg.add('<path d="M30 34 L58 22" stroke="#c08a5a" stroke-width="5" stroke-linecap="round"/>')


def paper_bit(svg):
    svg.add('<path d="M10 20 L80 8 L90 70 L24 88Z" fill="#e4b0ff" stroke="#fff" stroke-width="4"/>')


def spoon(svg):
    metal = svg.linear([(0, "#ffffff"), (0.5, "#b8c0c8"), (1, "#7a838c")], 0, 0, 1, 0)
    svg.add('<path d="M46 96 L42 50 Q30 42 32 22 Q36 4 50 4 Q64 4 68 22 Q70 42 58 50 L54 96Z" '
            'fill="%s" stroke="#3a4048" stroke-width="3.5" stroke-linejoin="round" '
            'transform="rotate(30 50 50)"/>' % metal)


def select_ring(svg):
    svg.add('<circle cx="50" cy="50" r="44" fill="none" stroke="#ffffff" stroke-width="6" '
            'stroke-dasharray="14 9"/>')
    svg.add('<circle cx="50" cy="50" r="36" fill="#ffffff" fill-opacity="0.15"/>')


def banner(svg):
    """A ribbon behind in-level messages, 400 x 100 units."""
    fill = svg.linear([(0, "#ff8ad0"), (1, "#c0308a")])
    svg.add('<path d="M10 30 H60 V80 H10 L26 55Z" fill="#9a2070"/>')
    svg.add('<path d="M390 30 H340 V80 H390 L374 55Z" fill="#9a2070"/>')
    svg.add('<path d="%s" fill="%s" stroke="#fff" stroke-width="4"/>' % (rounded_rect(40, 16, 320, 60, 18), fill))
    svg.add('<rect x="60" y="22" width="280" height="10" rx="5" fill="#fff" fill-opacity="0.45"/>')


# Interface --------------------------------------------------------------

BOOSTER_ICONS = {
    1: "life1", 2: "life5", 3: "spoon", 4: "spare", 5: "glove", 6: "shuffle", 7: "painter",
    8: "plus_moves", 9: "start_five", 10: "start_cross",
}


def heart_icon(svg, label=None):
    fill = svg.radial([(0, "#ffb0b0"), (0.5, "#ff3040"), (1, "#a00010")], cx=0.38, cy=0.3, r=0.8)
    svg.add('<path d="%s" fill="%s" stroke="#5a0008" stroke-width="3"/>'
            % (path_of(candies.heart()), fill))
    if label:
        svg.add('<text x="50" y="66" font-family="DejaVu Sans" font-weight="bold" font-size="44" '
                'text-anchor="middle" fill="#fff" stroke="#5a0008" stroke-width="5" paint-order="stroke">%s</text>'
                % label)


def booster_icon(index):
    def draw(svg):
        disc = svg.radial([(0, "#fff8ff"), (1, "#c8a8ff")], cy=0.35)
        svg.add('<circle cx="50" cy="50" r="47" fill="%s" stroke="#6a3ab0" stroke-width="4"/>' % disc)
        kind = BOOSTER_ICONS[index]
        if kind == "life1":
            _draw_into(svg, lambda s: heart_icon(s, "1"), 14, 14, 72)
        elif kind == "life5":
            _draw_into(svg, lambda s: heart_icon(s, "5"), 14, 14, 72)
        elif kind == "spoon":
            _draw_into(svg, spoon, 4, 4, 92)
        elif kind == "glove":
            _draw_into(svg, glove_hand, 14, 12, 74)
        elif kind == "shuffle":
            svg.add('<path d="M22 36 H48 L66 64 H78 M22 64 H48 L66 36 H78" fill="none" stroke="#3a70e0" '
                    'stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
            svg.add('<path d="M74 26 L84 36 L74 46 M74 54 L84 64 L74 74" fill="none" stroke="#3a70e0" '
                    'stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>')
        elif kind == "painter":
            painter_brush(svg)
        elif kind == "plus_moves":
            svg.add('<text x="50" y="66" font-family="DejaVu Sans" font-weight="bold" font-size="42" '
                    'text-anchor="middle" fill="#30a030" stroke="#0a4a0a" stroke-width="2">+3</text>')
        elif kind == "start_five":
            _draw_into(svg, candies.five, 12, 12, 76)
        elif kind == "start_cross":
            _candy_at(svg, "cross_5", 8, 8, 60)
            _candy_at(svg, "cross_3", 32, 32, 60)
        else:
            _draw_into(svg, star_sprite, 14, 14, 72)
    return draw


def painter_brush(svg):
    """A brush dipped in every candy colour, dripping: it paints one colour
    away, so its tip carries them all."""
    # Drops falling from the tip, which the turn below puts at the upper right.
    for x, y, r, c in ((84, 36, 6, "#d63ce6"), (90, 52, 4.5, "#3fcf3a"), (76, 48, 4, "#ffd51c")):
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="#3a1650" stroke-width="1.5"/>' % (x, y, r, c))
    svg.add('<g transform="rotate(40 50 50)">')
    wood = svg.linear([(0, "#e0a060"), (1, "#a06020")], 0, 0, 1, 0)
    svg.add('<rect x="43" y="44" width="14" height="52" rx="7" fill="%s" stroke="#5a3010" stroke-width="3"/>' % wood)
    svg.add('<rect x="40" y="36" width="20" height="14" rx="3" fill="#c8d0d8" stroke="#4a5058" stroke-width="3"/>')
    tip = svg.linear([(0, "#f23b32"), (0.25, "#ffd51c"), (0.5, "#3fcf3a"), (0.75, "#3577f2"), (1, "#d63ce6")],
                     0, 0, 1, 0)
    svg.add('<path d="M40 38 C38 24 44 10 50 4 C56 10 62 24 60 38Z" fill="%s" stroke="#3a1650" '
            'stroke-width="3" stroke-linejoin="round"/>' % tip)
    svg.add('</g>')


def coin(svg):
    fill = svg.radial([(0, "#fff6b0"), (0.6, "#ffc820"), (1, "#b07800")], cx=0.4, cy=0.35)
    svg.add('<circle cx="50" cy="50" r="44" fill="%s" stroke="#7a5000" stroke-width="4"/>' % fill)
    svg.add('<circle cx="50" cy="50" r="32" fill="none" stroke="#fff3a0" stroke-width="3"/>')
    svg.add('<path d="%s" fill="#ffe060" stroke="#a07000" stroke-width="2"/>' % path_of(regular_star(50, 52, 22, 10)))


def coin_pack(svg):
    for x, y in ((10, 40), (40, 44), (26, 18), (54, 14)):
        _draw_into(svg, coin, x, y, 46)


def button(colour_top, colour_bottom):
    def draw(svg):
        fill = svg.linear([(0, colour_top), (1, colour_bottom)])
        svg.add('<path d="%s" fill="#000" fill-opacity="0.3" transform="translate(0 4)"/>'
                % rounded_rect(4, 6, 192, 64, 30))
        svg.add('<path d="%s" fill="%s" stroke="#fff" stroke-width="4"/>' % (rounded_rect(4, 4, 192, 64, 30), fill))
        svg.add('<rect x="24" y="12" width="152" height="14" rx="7" fill="#fff" fill-opacity="0.45"/>')
    return draw


def panel(svg):
    fill = svg.linear([(0, "#fff4fb"), (1, "#ffd6ee")])
    svg.add('<path d="%s" fill="%s" stroke="#c0308a" stroke-width="5"/>' % (rounded_rect(4, 4, 192, 192, 28), fill))


def ui_star(lit):
    def draw(svg):
        if lit:
            star_sprite(svg)
        else:
            svg.add('<path d="%s" fill="#6a5a8a" stroke="#3a2a5a" stroke-width="3" stroke-linejoin="round"/>'
                    % path_of(regular_star(50, 53, 46, 20)))
    return draw


def progress_bg(svg):
    svg.add('<path d="%s" fill="#3a1a5a" stroke="#fff" stroke-width="3"/>' % rounded_rect(2, 2, 396, 26, 13))


def progress_fill(svg):
    fill = svg.linear([(0, "#ffe870"), (1, "#ff9a20")])
    svg.add('<path d="%s" fill="%s"/>' % (rounded_rect(0, 0, 392, 22, 11), fill))
    svg.add('<rect x="8" y="3" width="376" height="5" rx="2.5" fill="#fff" fill-opacity="0.6"/>')


# Level map --------------------------------------------------------------

def map_level(svg):
    fill = svg.radial([(0, "#ffffff"), (0.6, "#ff9ad0"), (1, "#c0308a")], cy=0.35)
    svg.add('<circle cx="50" cy="50" r="44" fill="%s" stroke="#fff" stroke-width="5"/>' % fill)


def map_line(svg):
    """The divider between two chapters of the map list (drawn 1.7 times as wide)."""
    svg.add('<rect x="2" y="2" width="296" height="20" rx="10" fill="#fff0c0" stroke="#b08040" stroke-width="3"/>')
    for x in range(20, 290, 30):
        svg.add('<circle cx="%d" cy="12" r="3.5" fill="%s"/>' % (x, RAINBOW_DOTS[(x // 30) % 5]))


def landmark(index):
    colours = ["#ff7ab0", "#7ad0ff", "#a0e070", "#ffd060", "#c090ff"]

    def draw(svg):
        c = colours[(index - 1) % 5]
        svg.add('<ellipse cx="50" cy="88" rx="40" ry="8" fill="#000" fill-opacity="0.25"/>')
        if index == 1:
            _draw_into(svg, lambda s: candies.cake(s, 3), 5, 0, 90)
        elif index == 2:
            svg.add('<path d="M20 88 V44 L50 14 L80 44 V88Z" fill="%s" stroke="#5a2a6a" stroke-width="4"/>' % c)
            svg.add('<rect x="40" y="60" width="20" height="28" rx="10" fill="#fff"/>')
        elif index == 3:
            svg.add('<rect x="46" y="30" width="8" height="58" fill="#f0f0f0" stroke="#5a5a5a" stroke-width="2"/>')
            svg.add('<circle cx="50" cy="30" r="24" fill="%s" stroke="#3a6a20" stroke-width="4"/>' % c)
            svg.add('<path d="M30 22 A24 24 0 0 1 70 22" fill="none" stroke="#fff" stroke-width="6"/>')
        elif index == 4:
            _draw_into(svg, candies.icecream, 10, 0, 84)
        else:
            _draw_into(svg, lambda s: candies.simple(s, 1), 6, 6, 84)
    return draw


def map_road(open_, letter):
    """A winding road from the bottom edge to the top edge; "a" and "b" bend
    opposite ways so that chapters alternate."""
    def draw(svg):
        colour = "#ffe0a0" if open_ else "#a8a0b8"
        bend = 20 if letter == "a" else 100
        d = "M60 220 C%g 150 %g 70 60 0" % (bend, 120 - bend)
        svg.add('<path d="%s" fill="none" stroke="#6a4a2a" stroke-width="34"/>' % d)
        svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="26"/>' % (d, colour))
        svg.add('<path d="%s" fill="none" stroke="#fff" stroke-width="3" stroke-dasharray="10 10"/>' % d)
    return draw


RAINBOW_DOTS = ("#ff6a9a", "#ffc040", "#60d060", "#50a8ff", "#b070ff")


def slide_slice(svg):
    """One band of the map list's background; the bands repeat every 124
    units from a centre at x 80, so a band is wide enough to reach past both
    sides of the 450-unit list and a little taller than its step."""
    fill = svg.linear([(0, "#9ee27a"), (0.5, "#86d466"), (1, "#9ee27a")])
    svg.add('<rect x="0" y="0" width="760" height="128" fill="%s"/>' % fill)
    for x, y, r in ((60, 30, 10), (300, 80, 14), (520, 40, 9), (640, 100, 12), (180, 110, 7), (420, 16, 6)):
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="#c8f0a0" fill-opacity="0.7"/>' % (x, y, r))


def level_indicator(svg):
    svg.add('<path d="M50 96 L30 60 A26 26 0 1 1 70 60Z" fill="#ff4a7a" stroke="#fff" stroke-width="5"/>')
    svg.add('<circle cx="50" cy="40" r="12" fill="#fff"/>')


def map_stars(count):
    def draw(svg):
        for i in range(3):
            x = 6 + i * 30
            y = 20 if i == 1 else 34
            _draw_into(svg, ui_star(i < count), x, y, 34)
    return draw


def cloud(svg):
    svg.add('<path d="M40 150 C0 150 0 100 40 96 C40 50 100 40 120 76 C140 30 210 40 210 90 '
            'C250 90 260 150 220 150Z" fill="#ffffff" stroke="#c0c8e0" stroke-width="5"/>')
    svg.add('<text x="130" y="128" font-family="DejaVu Sans" font-weight="bold" font-size="24" '
            'text-anchor="middle" fill="#8a90b0">Coming soon</text>')


# Catalogue --------------------------------------------------------------

def candy_frames():
    frames = []
    for name in candies.CANDY_NAMES:
        size = LAYER_PIXELS if name in CELL_LAYERS else CANDY_PIXELS
        # Untrimmed: the blur can only draw inside a sprite's own rectangle,
        # so the drawing's clear margin is where a blurred piece fades out.
        frames.append(Frame("images/candy/%s.png" % name, size, size, candies.draw_candy(name),
                            trim=False))
    return frames


def big_piece_frames():
    # On the board's page: the big pieces draw themselves and are never
    # blurred, so they need not share the candy page's wide gaps.
    return [Frame("images/candy/big_cake.png", 184, 184, candies.big_cake, (200, 200)),
            Frame("images/candy/big_bread.png", 368, 92, candies.big_bread, (400, 100))]


def board_frames():
    frames = [Frame("images/board/tile.png", 80, 80, tile, trim=False),
              Frame("images/board/conveyer_l2r.png", 80, 80, conveyer_l2r, trim=False),
              Frame("images/board/conveyer_ccw.png", 80, 80, conveyer_ccw, trim=False),
              Frame("images/board/conveyer_cw.png", 80, 80, conveyer_cw, trim=False)]
    # Lines: "top" has the void below it, "left" has the void to its right.
    for name, horizontal, void_after in (("top", True, True), ("bottom", True, False),
                                         ("left", False, True), ("right", False, False)):
        w, h = (40, 12) if horizontal else (12, 40)
        frames.append(Frame("images/board/tile_%s.png" % name, w, h,
                            edge_line(horizontal, void_after), (w, h), trim=False))
    for corner in ("lt", "lb", "rb", "rt"):
        frames.append(Frame("images/board/tile_%s.png" % corner, 40, 40, void_corner(corner), (40, 40),
                            trim=False))
        frames.append(Frame("images/board/tile_corner_%s.png" % corner, 12, 12, outer_corner(corner),
                            (12, 12), trim=False))
    frames += [Frame("images/board/drop_box.png", 64, 64, drop_mark),
               Frame("images/board/hole_enter.png", 96, 96, lambda s: hole(s, True)),
               Frame("images/board/hole_out.png", 96, 96, lambda s: hole(s, False)),
               Frame("images/board/lifebar_bg.png", 150, 34, lifebar_bg, (150, 34), trim=False),
               Frame("images/board/lifebar.png", 142, 26, lifebar, (142, 26), trim=False)]
    return frames + big_piece_frames() + bed_art.frames(Frame)


def effect_frames():
    return [Frame("images/effect/circle_white.png", 32, 32, circle_white, trim=False),
            Frame("images/effect/glove_hand.png", 80, 80, glove_hand),
            Frame("images/effect/guang.png", 128, 128, guang, trim=False),
            Frame("images/effect/guangquan.png", 128, 128, guangquan, trim=False),
            Frame("images/effect/star.png", 48, 48, star_sprite),
            Frame("images/effect/spark.png", 48, 48, spark, trim=False),
            Frame("images/effect/beam.png", 256, 64, beam, (400, 100), trim=False),
            Frame("images/effect/burst.png", 96, 96, burst, trim=False),
            Frame("images/effect/shard.png", 16, 32, shard, trim=False),
            Frame("images/effect/chocolate_bit.png", 32, 32, chocolate_bit),
            Frame("images/effect/paper_bit.png", 32, 32, paper_bit),
            Frame("images/effect/spoon.png", 96, 96, spoon),
            Frame("images/effect/select_ring.png", 96, 96, select_ring, trim=False),
            Frame("images/effect/banner.png", 400, 100, banner, (400, 100))] + \
        flight_art.frames(Frame, target_icon)


def ui_frames():
    frames = [Frame("images/game/booster_%d.png" % i, 96, 96, booster_icon(i)) for i in range(1, 11)]
    # The target icons are shown only by the header and the dialogs, between
    # pictures and labels of this page: on the board's page each of them
    # would end the batch twice.
    frames += [Frame("images/board/target_%s.png" % code, 60, 60, target_icon(code)) for code in TARGET_CODES]
    frames += [Frame("images/ui/shop_coin_pack3.png", 96, 96, coin_pack),
               Frame("images/ui/coin.png", 48, 48, coin),
               Frame("images/ui/life.png", 48, 48, heart_icon),
               Frame("images/ui/btn_green.png", 200, 72, button("#a0f070", "#30a020"), (200, 72), trim=False),
               Frame("images/ui/btn_orange.png", 200, 72, button("#ffd070", "#f07010"), (200, 72), trim=False),
               Frame("images/ui/btn_pink.png", 200, 72, button("#ffa0d8", "#d0308a"), (200, 72), trim=False),
               Frame("images/ui/panel.png", 200, 200, panel, (200, 200), trim=False),
               Frame("images/ui/star_on.png", 64, 64, ui_star(True)),
               Frame("images/ui/star_off.png", 64, 64, ui_star(False)),
               Frame("images/ui/progress_bg.png", 400, 30, progress_bg, (400, 30), trim=False),
               Frame("images/ui/progress_fill.png", 392, 22, progress_fill, (392, 22), trim=False)]
    return (frames + screens.frames(Frame) + mapnav_art.frames(Frame) + shop_screens.frames(Frame)
            + life_screens.frames(Frame) + hint_art.frames(Frame) + banner_art.frames(Frame))


def mapnav_frames():
    frames = [Frame("images/mapnav/map_level.png", 80, 80, map_level),
              Frame("images/mapnav/map_line.png", 300, 24, map_line, (300, 24)),
              Frame("images/mapnav/slide_scene_slice.png", 760, 128, slide_slice, (760, 128), trim=False),
              Frame("images/map/level_indicator.png", 160, 160, level_indicator)]
    frames += [Frame("images/mapnav/BC_landmark_symbol_%d.png" % i, 128, 128, landmark(i)) for i in range(1, 6)]
    for open_ in (0, 1):
        for letter in "ab":
            # Anchored at its bottom and 220 units tall: one chapter's stretch of road.
            frames.append(Frame("images/mapnav/map_road_%d%s.png" % (open_, letter), 120, 220,
                                map_road(open_ == 1, letter), (120, 220), trim=False))
    frames += [Frame("images/map/star%d.png" % n, 100, 80, map_stars(n), (100, 80)) for n in (1, 2, 3)]
    frames += map_art.frames(Frame)
    return frames


ATLASES = {
    "images/img_candy": candy_frames,
    "images/img_board": board_frames,
    "images/img_effects": effect_frames,
    "images/img_ui": ui_frames,
    "images/mapnav": mapnav_frames,
}

# A candy is drawn 88 px square: at the board's piece scale of 0.78 it covers
# 69 of a cell's 76 units, leaving a little air between neighbours.
CANDY_PIXELS = 88
# Layers lying in a cell (paper, milk) cover the whole cell at that scale.
LAYER_PIXELS = 98
CELL_LAYERS = {"paper_1", "paper_2", "milk_spread"}

# The board blurs standing pieces with a shader whose reach is a fraction of
# the whole page (blurRadius / (4 x the sprite's size) in texture
# coordinates): on the 1024 px candy page a radius of 2 reaches
# 2 x 1024 / (4 x 88) = 6 px. The candy page is square, so the blur is round;
# the drawings keep a clear margin of about that much inside their frames, and
# the frames a gap of more than that between them.
ATLAS_PADDING = {"images/img_candy": 4}
SQUARE_PAGES = {"images/img_candy"}
# Pictures added to a full page after the others: they take the room the
# others leave at the ends of the shelves, so the others keep their places
# (and sample exactly as before). The candy page must stay 1024 px square
# (see above) and still hold the flying pictures and the score labels'
# glyphs.
LATE_FRAMES = {"images/img_candy": set(flight_art.NAMES) | {"fonts/fnt_commen.png"},
               "images/img_ui": set(banner_art.NAMES),
               "images/img_board": set(bed_art.NAMES)}

# Atlases whose frames lie on another atlas's page: their own property list
# names that page. The board's effects sit over and between the pieces, so on
# a page of their own every effect in a cascade would end the pieces' draw
# call and start another.
SHARED_PAGES = {"images/img_effects": "images/img_candy"}

# Pictures that are also loaded as plain files rather than atlas frames.
LOOSE_FILES = ["images/candy/transparent_candy_sprite.png"] + \
    ["images/candy/bomb_%d.png" % c for c in range(1, 7)] + \
    ["images/candy/choco_bomb_%d.png" % c for c in range(1, 7)]

EXTRA_FILES = [Frame("images/cloud_comingsoon.png", 260, 160, cloud, (260, 160))] + screens.loose_files(Frame)
EXTRA_FILES += map_art.loose_files(Frame)
EXTRA_FILES += title_screen.loose_files(Frame)
EXTRA_FILES += icon_art.frames(Frame)
