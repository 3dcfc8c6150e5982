"""The life shop and the daily gift: their scene files and pictures, in the
look of the play screen's dialogs (screens.py, screen_art.py).

The life shop's heart is three pictures of one size, drawn untrimmed so they
lie exactly over each other: the empty heart, the red fill that the game
shows as a bar growing from the bottom (a fifth per life; the heart spans
the whole picture, so one life fills its tip), and the glow shown over it
when all five lives are there. The number of lives (or "Full") stands on the
heart in the text font, since the word is translated.

The daily gift's dialog has no words at all (the dialog is not translated):
a gift on its ribbon, the prize turning in a ray of light, and a tick to take
it. Its timeline is one loop from frame 0: the rays turn by an eighth (they
are eightfold) while the prize bobs twice.
"""

import screen_art as art
import screens
from scenes import Timeline, document, group, label, node, sprite
from screens import CENTRE_X, INK, TTF, WHITE, button, dialog, frame, pic
from svg import heart, path_of, regular_star, rounded_rect

HEART_SIZE = (200, 184)
HEART_AT = (CENTRE_X, 850)


def text(name, words, size, at, box, colour=INK, **props):
    """A text the game fills from the string table (see screens.text)."""
    return node("textLabel", name, text=words, font=TTF, fontSize=size, position=list(at), dimensions=list(box),
                hAlign="center", vAlign="center", color=colour, **props)


def _heart_outline(margin=4.0):
    """The heart stretched to fill the 100-unit box, but for a margin."""
    points = heart()
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    sx = (100 - 2 * margin) / (x1 - x0)
    sy = (100 - 2 * margin) / (y1 - y0)
    return [(margin + (x - x0) * sx, margin + (y - y0) * sy) for x, y in points]


def heart_empty(svg):
    """The heart with no life in it: a dark well with a cream rim."""
    well = svg.linear([(0, "#3a2a7a"), (1, "#1e1250")])
    svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
            % (path_of(_heart_outline()), well, art.CREAM))
    svg.add('<path d="%s" fill="none" stroke="#000" stroke-opacity="0.35" stroke-width="3"/>'
            % path_of(_heart_outline(9)))


def heart_fill(svg):
    """The lives in the heart: candy red with a shine, inside the rim."""
    fill = svg.linear([(0, "#ff8a9a"), (0.45, "#ff3050"), (1, "#b00828")])
    svg.add('<path d="%s" fill="%s"/>' % (path_of(_heart_outline(6.5)), fill))
    svg.add('<ellipse cx="30" cy="26" rx="12" ry="7" fill="#fff" fill-opacity="0.55" '
            'transform="rotate(-35 30 26)"/>')


def heart_glow(svg):
    """Over a full heart: a bright rim and three sparkles."""
    svg.add('<path d="%s" fill="none" stroke="#fff6a0" stroke-width="5" stroke-linejoin="round"/>'
            % path_of(_heart_outline(3)))
    for cx, cy, r in ((84, 14, 9), (12, 70, 6), (90, 56, 5)):
        svg.add('<path d="%s" fill="#fffbe0" stroke="#ffb000" stroke-width="1.5"/>'
                % path_of(regular_star(cx, cy, r, r * 0.35, 4)))


def clock_pill(svg):
    """The plate the time to the next life stands on: 200 x 60 units."""
    svg.add('<path d="%s" fill="#1e1250" fill-opacity="0.8" stroke="%s" stroke-width="3"/>'
            % (rounded_rect(3, 3, 194, 54, 27), art.CREAM))
    svg.add('<circle cx="32" cy="30" r="16" fill="#fff4d6"/>')
    svg.add('<path d="M32 19 V30 L40 36" fill="none" stroke="#5a2a7a" stroke-width="4" stroke-linecap="round"/>')


def gift(svg):
    """A wrapped present for the daily gift's ribbon."""
    box = svg.linear([(0, "#ff8ad0"), (1, "#d02a8a")])
    lid = svg.linear([(0, "#ffa8e0"), (1, "#e04aa0")])
    svg.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="3"/>' % (rounded_rect(16, 44, 68, 50, 6), box))
    svg.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="3"/>' % (rounded_rect(10, 30, 80, 18, 5), lid))
    svg.add('<rect x="44" y="30" width="12" height="64" fill="#ffe060"/>')
    svg.add('<path d="M50 30 C36 8 18 18 30 30Z M50 30 C64 8 82 18 70 30Z" fill="#ffe060" stroke="#c09000" '
            'stroke-width="2"/>')


def booster_item(index, booster_picture):
    """One of the life boosters: its picture in a slot, its count, and the
    button under it whose "label" reads Buy or Use."""
    x = CENTRE_X + (index - 0.5) * 240
    return group("booster_%d" % (index + 1), [
        sprite("slot", pic("slot"), position=[0, 40], scale=1.1),
        sprite("image", pic(booster_picture), position=[0, 40], scale=0.95, z=1),
        sprite("badge", pic("badge_count"), position=[48, 84], z=2, children=[
            label("lbl_num", "0", position=[28, 29], scale=0.62)]),
        button("btn_use", pic(screens.WIDE + "_green"), (0, -70), scale=0.72, children=[
            text("label", "Use", 44, (120, 52), (200, 70), WHITE)]),
    ], position=[x, 470])


def life_shop():
    children = frame(900, "More Lives", centre_y=650) + [
        sprite("heart_bg", pic("heart_empty"), position=list(HEART_AT)),
        node("imageView", "heart_fill", image=pic("heart_fill"), position=list(HEART_AT), z=1),
        sprite("heart_full", pic("heart_glow"), position=list(HEART_AT), z=3),
        # Drawn over the fill (the game puts it one above the fill's place).
        text("lbl_count", "3", 46, (HEART_AT[0], HEART_AT[1] + 6), (180, 64), WHITE),
        # The time's plate is the label's child, drawn behind it, so that it
        # goes with the time when full lives hide it. The text stands right
        # of the plate's clock face.
        text("lbl_time", "29:59", 34, (CENTRE_X + 20, 712), (140, 60), WHITE, children=[
            sprite("plate", pic("clock_pill"), position=[50, 30], z=-1)]),
        text("lbl_text", "Out of lives! Wait for a new one or refill now.", 28, (CENTRE_X, 632), (520, 88)),
        text("lbl_text_full", "Your lives are full. Time to play!", 28, (CENTRE_X, 632), (520, 88),
             visible=False),
        booster_item(0, "booster_1"),
        booster_item(1, "booster_2"),
        button("btn_play", pic("btn_play"), (CENTRE_X, 268), visible=False),
    ]
    return document(dialog("LifeShop", children))


def daily_reward():
    prize = node("imageView", "item_image", image="images/ui/shop_coin_pack3.png", position=[CENTRE_X, 730],
                 scale=1.9, z=2, children=[
                     # On the coins only: the game hides it for a booster.
                     label("lbl_coin", "+50", position=[80, 8], scale=0.5)])
    children = frame(600, title=False, centre_y=680) + [
        sprite("ribbon", pic("ribbon"), position=[CENTRE_X, 974], scale=[1.0, 1.1]),
        sprite("gift", pic("gift"), position=[CENTRE_X, 994], z=1),
        sprite("light", pic("star_light"), position=[CENTRE_X, 730], scale=1.15, z=1),
        prize,
        sprite("sparkle_1", pic("sparkle"), position=[CENTRE_X - 130, 830], z=3),
        sprite("sparkle_2", pic("sparkle"), position=[CENTRE_X + 140, 640], z=3, scale=0.7),
        button("btn_buy", pic("btn_ok"), (CENTRE_X, 470), scale=1.1),
    ]
    tl = Timeline()
    # One loop of 4 s: the rays turn an eighth, the prize bobs twice, the
    # sparkles twinkle out of step.
    tl.keys("light", "rotation", [(0, 0), (240, 45)])
    tl.keys("item_image", "scale", [(0, 1.9), (60, 2.02, "sineInOut"), (120, 1.9, "sineInOut"),
                                    (180, 2.02, "sineInOut"), (240, 1.9, "sineInOut")])
    tl.keys("sparkle_1", "opacity", [(0, 51), (60, 255, "sineInOut"), (120, 51, "sineInOut"), (240, 51)])
    tl.keys("sparkle_2", "opacity", [(0, 51), (120, 51), (180, 255, "sineInOut"), (240, 51, "sineInOut")])
    tl.animation("loop", 0, 240)
    return document(dialog("MessageRewardDlg", children), tl)


def catalogue():
    return {
        "scene/LifeShop.csb": life_shop,
        "scene/MessageRewardDlg.csb": daily_reward,
    }


def frames(Frame):
    """The pictures of both dialogs, for the interface atlas."""
    g = lambda name, size, draw, units=None, trim=True: Frame(pic(name), size[0], size[1], draw, units, trim)
    return [
        # One box for the three hearts, untrimmed, so they lie over each other.
        g("heart_empty", HEART_SIZE, heart_empty, trim=False),
        g("heart_fill", HEART_SIZE, heart_fill, trim=False),
        g("heart_glow", HEART_SIZE, heart_glow, trim=False),
        g("clock_pill", (200, 60), clock_pill, (200, 60)),
        g("gift", (110, 110), gift),
        g("sparkle", (48, 48), _sparkle),
    ]


def _sparkle(svg):
    svg.add('<path d="%s" fill="#fffbe0" stroke="#ffc000" stroke-width="3"/>'
            % path_of(regular_star(50, 50, 46, 12, 4)))
