"""Drawing code for the play screen around the board and for its dialogs:
the background, the header and bottom panels, booster slots and badges, the
score bar's star marks, the mascot's parts, dialog frames, buttons and check
boxes.

They share the board's colours: deep violet behind everything (the tiles are
#4a3a9a to #2a1f6a), cream edges (#fff4d6) and candy pink for what the player
can press. Panels are drawn small and stretched as nine-slice pictures, so
their corners stay sharp at every size; the cap insets below are their
corners in pixels.
"""

import math

from svg import path_of, regular_star, rounded_rect

CREAM = "#fff4d6"
VIOLET_DARK = "#2a1f6a"
VIOLET = "#4a3a9a"
PLUM = "#5a2a7a"
PINK = "#c0308a"
INK = "#3a1650"

# Nine-slice pictures: (pixel size, cap insets [x, y, w, h]).
PANEL_SIZE = (96, 96)
PANEL_INSETS = [34, 34, 28, 28]
DIALOG_SIZE = (120, 120)
DIALOG_INSETS = [44, 44, 32, 32]


# Background ---------------------------------------------------------------

def background(svg):
    """360 x 640 units, shown at twice its size behind the whole screen: a
    violet dusk with soft sugar bubbles, darker in the middle where the board
    stands so the pieces keep the eye."""
    sky = svg.linear([(0, "#7a4ab8"), (0.35, "#4a2a8a"), (0.7, "#3a2078"), (1, "#6a3aa0")])
    svg.add('<rect x="0" y="0" width="360" height="640" fill="%s"/>' % sky)
    glow = svg.radial([(0, "#ff9ad8", 0.55), (1, "#ff9ad8", 0)])
    svg.add('<ellipse cx="180" cy="40" rx="260" ry="120" fill="%s"/>' % glow)
    svg.add('<ellipse cx="180" cy="640" rx="260" ry="110" fill="%s"/>' % glow)
    bubbles = ((30, 120, 18), (330, 90, 24), (300, 200, 10), (50, 260, 12), (320, 420, 16),
               (26, 470, 22), (110, 560, 9), (260, 580, 14), (200, 150, 7), (150, 420, 6))
    for x, y, r in bubbles:
        fill = svg.radial([(0, "#ffffff", 0.32), (0.7, "#ffd0f0", 0.14), (1, "#ffd0f0", 0)], cx=0.4, cy=0.35)
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (x, y, r, fill))
    # Sugar sprinkles along both sides.
    colours = ("#ff7ab0", "#ffd060", "#7ad0ff", "#a0e070", "#ffffff")
    for i in range(14):
        x = 12 + (i * 53) % 40 if i % 2 == 0 else 322 + (i * 37) % 30
        y = 40 + i * 43
        svg.add('<rect x="%g" y="%g" width="10" height="3.5" rx="1.75" fill="%s" fill-opacity="0.7" '
                'transform="rotate(%d %g %g)"/>' % (x, y, colours[i % 5], (i * 47) % 180, x + 5, y + 1.75))


def board_frame(svg):
    """The soft dark bed the board lies in ("mask"): 100 x 100 units, nine-slice."""
    svg.add('<path d="%s" fill="#120a30" fill-opacity="0.55"/>' % rounded_rect(2, 2, 96, 96, 22))
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="3"/>'
            % (rounded_rect(3.5, 3.5, 93, 93, 20), CREAM))


def board_glow(svg):
    """The bright rim shown around the board while a booster waits for a piece."""
    svg.add('<path d="%s" fill="none" stroke="#ffe070" stroke-width="6"/>' % rounded_rect(5, 5, 90, 90, 20))
    svg.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="2"/>'
            % rounded_rect(5, 5, 90, 90, 20))


# Panels -------------------------------------------------------------------

def hud_panel(svg):
    """The header and bottom panels: violet glass with a cream rim."""
    fill = svg.linear([(0, "#8a5ad0"), (0.5, "#5a34a8"), (1, "#3a2280")])
    svg.add('<path d="%s" fill="#000" fill-opacity="0.3" transform="translate(0 3)"/>'
            % rounded_rect(3, 3, 90, 88, 30))
    svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4"/>' % (rounded_rect(3, 3, 90, 88, 30), fill, CREAM))
    svg.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="2"/>'
            % rounded_rect(9, 9, 78, 76, 24))


def plate(width, height, fill="#1e1250", opacity=0.75):
    """A sunken well the targets stand in, drawn at its own size in units."""
    def draw(svg):
        svg.add('<path d="%s" fill="%s" fill-opacity="%g" stroke="#ffffff" stroke-opacity="0.3" '
                'stroke-width="2"/>' % (rounded_rect(2, 2, width - 4, height - 4, 22), fill, opacity))
    return draw


def move_disc(svg):
    """The moves counter's round well."""
    rim = svg.linear([(0, "#ffe6a0"), (1, "#f0a030")])
    inner = svg.radial([(0, "#7a4ad0"), (1, "#2a1870")], cy=0.35)
    svg.add('<circle cx="50" cy="52" r="46" fill="#000" fill-opacity="0.3"/>')
    svg.add('<circle cx="50" cy="50" r="46" fill="%s" stroke="#7a3a10" stroke-width="2.5"/>' % rim)
    svg.add('<circle cx="50" cy="50" r="37" fill="%s" stroke="#ffffff" stroke-opacity="0.5" '
            'stroke-width="2"/>' % inner)


def mascot_stand(svg):
    """The round window the mascot sits in."""
    inner = svg.radial([(0, "#ffd6f2"), (1, "#ff8ad0")], cy=0.3)
    svg.add('<circle cx="50" cy="52" r="46" fill="#000" fill-opacity="0.3"/>')
    svg.add('<circle cx="50" cy="50" r="46" fill="%s" stroke="%s" stroke-width="4"/>' % (inner, CREAM))


def slot(svg):
    """A booster slot of the bottom panel."""
    fill = svg.radial([(0, "#fff8ff"), (0.7, "#e0c8ff"), (1, "#a080e0")], cy=0.3)
    svg.add('<path d="%s" fill="#000" fill-opacity="0.35" transform="translate(0 4)"/>'
            % rounded_rect(4, 4, 92, 92, 28))
    svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4"/>' % (rounded_rect(4, 4, 92, 92, 28), fill, CREAM))


def badge(fill_top, fill_bottom):
    """The round count badge on a slot (pink: owned; green: free uses)."""
    def draw(svg):
        fill = svg.linear([(0, fill_top), (1, fill_bottom)])
        svg.add('<circle cx="50" cy="50" r="44" fill="%s" stroke="#ffffff" stroke-width="8"/>' % fill)
    return draw


def pause_icon(svg):
    fill = svg.linear([(0, "#ffa0d8"), (1, "#d0308a")])
    svg.add('<circle cx="50" cy="53" r="44" fill="#000" fill-opacity="0.3"/>')
    svg.add('<circle cx="50" cy="50" r="44" fill="%s" stroke="%s" stroke-width="5"/>' % (fill, CREAM))
    for x in (37, 55):
        svg.add('<rect x="%g" y="30" width="10" height="40" rx="4" fill="#ffffff"/>' % x)


def tick(svg):
    """The done mark on a target."""
    svg.add('<circle cx="50" cy="50" r="44" fill="#40c040" stroke="#ffffff" stroke-width="7"/>')
    svg.add('<path d="M28 52 L44 68 L74 34" fill="none" stroke="#ffffff" stroke-width="12" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def star_mark(lit):
    """A star mark on the score bar: a dim slot, and the lit star over it."""
    def draw(svg):
        if lit:
            fill = svg.radial([(0, "#ffffff"), (0.5, "#fff07a"), (1, "#ffb000")], cy=0.4)
            svg.add('<path d="%s" fill="%s" stroke="#a05a00" stroke-width="5" stroke-linejoin="round"/>'
                    % (path_of(regular_star(50, 54, 46, 21)), fill))
        else:
            svg.add('<path d="%s" fill="#3a2a6a" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                    % (path_of(regular_star(50, 54, 46, 21)), CREAM))
    return draw


# Dialogs ------------------------------------------------------------------

def dialog_frame(svg):
    """120 px nine-slice: cream paper inside a pink candy rim."""
    rim = svg.linear([(0, "#ff9ad6"), (1, "#c0308a")])
    paper = svg.linear([(0, "#fffaf0"), (1, "#ffe6f4")])
    svg.add('<path d="%s" fill="#000" fill-opacity="0.3" transform="translate(0 4)"/>'
            % rounded_rect(4, 4, 112, 110, 36))
    svg.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="3"/>' % (rounded_rect(4, 4, 112, 110, 36), rim))
    svg.add('<path d="%s" fill="%s"/>' % (rounded_rect(14, 14, 92, 90, 26), paper))


def ribbon(svg):
    """The title ribbon across the top of a dialog, 400 x 100 units."""
    fill = svg.linear([(0, "#b07aff"), (1, "#6a3ad0")])
    svg.add('<path d="M8 34 H70 V90 H8 L28 62Z" fill="#4a2090"/>')
    svg.add('<path d="M392 34 H330 V90 H392 L372 62Z" fill="#4a2090"/>')
    svg.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="5"/>' % (rounded_rect(36, 14, 328, 66, 22), fill))
    svg.add('<rect x="58" y="22" width="284" height="12" rx="6" fill="#ffffff" fill-opacity="0.35"/>')


def round_button(fill_top, fill_bottom, mark):
    """A round button: 100 px with its icon."""
    def draw(svg):
        fill = svg.linear([(0, fill_top), (1, fill_bottom)])
        svg.add('<circle cx="50" cy="53" r="44" fill="#000" fill-opacity="0.3"/>')
        svg.add('<circle cx="50" cy="50" r="44" fill="%s" stroke="#ffffff" stroke-width="5"/>' % fill)
        svg.add('<ellipse cx="50" cy="28" rx="26" ry="10" fill="#ffffff" fill-opacity="0.35"/>')
        mark(svg)
    return draw


def cross_mark(svg):
    svg.add('<path d="M34 34 L66 66 M66 34 L34 66" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>')


def wide_button(fill_top, fill_bottom, mark=None):
    """A wide button, 240 x 96 units, with an icon or none (a label goes on top)."""
    def draw(svg):
        fill = svg.linear([(0, fill_top), (1, fill_bottom)])
        svg.add('<path d="%s" fill="#000" fill-opacity="0.3" transform="translate(0 5)"/>'
                % rounded_rect(6, 6, 228, 82, 38))
        svg.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="5"/>' % (rounded_rect(6, 6, 228, 82, 38), fill))
        svg.add('<rect x="34" y="14" width="172" height="16" rx="8" fill="#ffffff" fill-opacity="0.4"/>')
        if mark:
            mark(svg)
    return draw


def _icon_stroke(svg, d, width=11):
    svg.add('<path d="%s" fill="none" stroke="#000000" stroke-opacity="0.25" stroke-width="%g" '
            'stroke-linecap="round" stroke-linejoin="round" transform="translate(0 3)"/>' % (d, width + 2))
    svg.add('<path d="%s" fill="none" stroke="#ffffff" stroke-width="%g" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, width))


def play_mark(svg):
    svg.add('<path d="M104 24 L144 47 L104 70Z" fill="#000" fill-opacity="0.25" transform="translate(0 3)"/>')
    svg.add('<path d="M104 24 L144 47 L104 70Z" fill="#ffffff" stroke="#ffffff" stroke-width="6" '
            'stroke-linejoin="round"/>')


def retry_mark(svg):
    # A circular arrow around the button's centre.
    # Three quarters of a turn, clockwise on screen, ending in an arrowhead.
    cx, cy, r = 120, 48, 22
    a0, a1 = math.radians(-60), math.radians(200)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    _icon_stroke(svg, "M%.1f %.1f A%g %g 0 1 1 %.1f %.1f" % (x0, y0, r, r, x1, y1), 10)
    # The head points along the way the arc runs at its end.
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = -ty, tx
    tip = (x1 + tx * 14, y1 + ty * 14)
    left = (x1 + nx * 11, y1 + ny * 11)
    right = (x1 - nx * 11, y1 - ny * 11)
    svg.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1fZ" fill="#ffffff" stroke="#ffffff" stroke-width="4" '
            'stroke-linejoin="round"/>' % (tip + left + right))


def next_mark(svg):
    _icon_stroke(svg, "M92 47 H146 M126 27 L148 47 L126 67", 12)


def ok_mark(svg):
    _icon_stroke(svg, "M96 48 L114 66 L146 28", 13)


def check_box(selected):
    """The settings switches: a box, and the tick drawn over it when on."""
    def draw(svg):
        if selected:
            svg.add('<path d="M24 52 L44 72 L80 26" fill="none" stroke="#000" stroke-opacity="0.25" '
                    'stroke-width="16" stroke-linecap="round" stroke-linejoin="round" transform="translate(0 3)"/>')
            svg.add('<path d="M24 52 L44 72 L80 26" fill="none" stroke="#30b030" stroke-width="14" '
                    'stroke-linecap="round" stroke-linejoin="round"/>')
        else:
            fill = svg.linear([(0, "#ffffff"), (1, "#ffe0f2")])
            svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="6"/>' % (rounded_rect(8, 8, 84, 84, 20), fill, PINK))
    return draw


def lock(svg):
    """The lock over a pre-level booster not yet enabled."""
    svg.add('<circle cx="50" cy="50" r="46" fill="#2a1f6a" fill-opacity="0.75"/>')
    svg.add('<path d="M34 46 V34 A16 16 0 0 1 66 34 V46" fill="none" stroke="#d8d0e8" stroke-width="9"/>')
    body = svg.linear([(0, "#ffe070"), (1, "#d09000")])
    svg.add('<path d="%s" fill="%s" stroke="#6a4a00" stroke-width="3"/>' % (rounded_rect(24, 44, 52, 38, 8), body))
    svg.add('<circle cx="50" cy="60" r="6" fill="#6a4a00"/><rect x="47" y="60" width="6" height="13" fill="#6a4a00"/>')


def selected_mark(svg):
    """The mark over a chosen pre-level booster: a green ring with a tick."""
    svg.add('<circle cx="50" cy="50" r="44" fill="none" stroke="#40d040" stroke-width="8"/>')
    svg.add('<circle cx="76" cy="76" r="20" fill="#40c040" stroke="#ffffff" stroke-width="5"/>')
    svg.add('<path d="M66 77 L73 84 L86 69" fill="none" stroke="#ffffff" stroke-width="6" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def star_big(lit):
    def draw(svg):
        if lit:
            fill = svg.radial([(0, "#ffffff"), (0.45, "#fff07a"), (1, "#ffa800")], cy=0.4)
            svg.add('<path d="%s" fill="#000" fill-opacity="0.25" transform="translate(0 4)"/>'
                    % path_of(regular_star(50, 54, 46, 22)))
            svg.add('<path d="%s" fill="%s" stroke="#a05a00" stroke-width="4" stroke-linejoin="round"/>'
                    % (path_of(regular_star(50, 54, 46, 22)), fill))
            svg.add('<path d="M36 40 Q44 30 52 30" fill="none" stroke="#ffffff" stroke-width="5" '
                    'stroke-linecap="round" stroke-opacity="0.8"/>')
        else:
            svg.add('<path d="%s" fill="#e8d0e8" stroke="#b088b8" stroke-width="4" stroke-linejoin="round"/>'
                    % path_of(regular_star(50, 54, 46, 22)))
    return draw


def star_light(svg):
    """Rays behind three stars; eightfold, so a turn of 45 degrees loops."""
    glow = svg.radial([(0, "#fff8c0", 0.9), (0.4, "#ffe080", 0.5), (1, "#ffe080", 0)])
    svg.add('<circle cx="50" cy="50" r="50" fill="%s"/>' % glow)
    for k in range(8):
        svg.add('<path d="M50 50 L46 2 H54Z" fill="#fffbe0" fill-opacity="0.55" transform="rotate(%d 50 50)"/>'
                % (k * 45))


def target_bubble(svg):
    """The round well a target sits in on the retry dialog."""
    svg.add('<circle cx="50" cy="50" r="46" fill="#f4dcf0" stroke="#d8a8d8" stroke-width="3"/>')


def plus_five(svg):
    """The five moves the out-of-moves offer gives: a "+5" on a bright disc."""
    disc = svg.radial([(0, "#fffbe0"), (0.7, "#ffd060"), (1, "#f08a10")], cy=0.35)
    svg.add('<circle cx="50" cy="52" r="46" fill="#000" fill-opacity="0.2"/>')
    svg.add('<circle cx="50" cy="50" r="46" fill="%s" stroke="#ffffff" stroke-width="5"/>' % disc)
    svg.add('<text x="50" y="66" font-family="DejaVu Sans" font-weight="bold" font-size="44" '
            'text-anchor="middle" fill="#ffffff" stroke="#a04a00" stroke-width="4" paint-order="stroke">+5</text>')


def music_icon(svg):
    svg.add('<path d="M38 70 V24 L76 16 V62" fill="none" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % PLUM)
    svg.add('<ellipse cx="30" cy="72" rx="12" ry="9" fill="%s"/>' % PLUM)
    svg.add('<ellipse cx="68" cy="64" rx="12" ry="9" fill="%s"/>' % PLUM)


def sound_icon(svg):
    svg.add('<path d="M18 40 H34 L56 22 V78 L34 60 H18Z" fill="%s" stroke="%s" stroke-width="4" '
            'stroke-linejoin="round"/>' % (PLUM, PLUM))
    for r in (16, 28):
        svg.add('<path d="M%g %g A%g %g 0 0 1 %g %g" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
                % (62, 50 - r * 0.8, r, r, 62, 50 + r * 0.8, PLUM))


# Mascot -------------------------------------------------------------------

def mascot_body(svg):
    """A round strawberry gummy with a leaf: the mascot, without its face."""
    body = svg.radial([(0, "#ffc0d8"), (0.55, "#ff5a8a"), (1, "#b0204a")], cx=0.4, cy=0.35, r=0.7)
    svg.add('<path d="M50 92 C20 92 8 70 10 50 C12 28 30 18 50 18 C70 18 88 28 90 50 C92 70 80 92 50 92Z" '
            'fill="%s" stroke="#6a0a2a" stroke-width="3"/>' % body)
    for x, y in ((30, 40), (70, 42), (24, 62), (76, 64), (50, 80), (38, 74), (62, 78)):
        svg.add('<ellipse cx="%g" cy="%g" rx="2" ry="3" fill="#ffe890" fill-opacity="0.9"/>' % (x, y))
    svg.add('<path d="M50 22 C40 6 26 10 24 14 C34 16 42 20 50 24 C58 20 66 16 76 14 C74 10 60 6 50 22Z" '
            'fill="#4ac040" stroke="#1a6a1a" stroke-width="2.5" stroke-linejoin="round"/>')
    svg.add('<ellipse cx="34" cy="34" rx="10" ry="5" fill="#ffffff" fill-opacity="0.5" transform="rotate(-30 34 34)"/>')


def mascot_eye(svg):
    svg.add('<ellipse cx="50" cy="50" rx="30" ry="40" fill="#2a0a2a"/>')
    svg.add('<circle cx="60" cy="32" r="12" fill="#ffffff"/>')


def mascot_mouth(happy):
    def draw(svg):
        if happy:
            svg.add('<path d="M14 30 Q50 40 86 30 Q80 86 50 86 Q20 86 14 30Z" fill="#6a0a2a" stroke="#6a0a2a" '
                    'stroke-width="3" stroke-linejoin="round"/>')
            svg.add('<path d="M34 72 Q50 60 66 72 Q60 84 50 84 Q40 84 34 72Z" fill="#ff7a9a"/>')
        else:
            svg.add('<path d="M22 40 Q50 70 78 40" fill="none" stroke="#6a0a2a" stroke-width="9" stroke-linecap="round"/>')
    return draw


def mascot_cheek(svg):
    svg.add('<ellipse cx="50" cy="50" rx="46" ry="30" fill="#ff3a6a" fill-opacity="0.45"/>')
