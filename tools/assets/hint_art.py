"""The first-time hint shown over the board: its scene file, the speech
panel and the pointing hand, in the look of the play screen's dialogs
(screens.py, screen_art.py).

The dialog is a group "hint" of the whole canvas, so a tap on it lands on
the canvas's centre. The panel stands over the upper part of the board (the
board spans y 281 to 989); the game moves it lower when the hand works up
there. Its text is a TrueType label the game fills from the string table,
boxed for the longest hint in English and Chinese at 30 units (three lines).

The hand points up: its fingertip is the sprite's anchor, so the game puts
the anchor on the centre of the cell the hand presses.
"""

import screen_art as art
from scenes import document, node, sprite
from screens import CENTRE_X, TTF, dialog, nine, pic
from svg import rounded_rect

PANEL_SIZE = (620, 230)
PANEL_AT = (CENTRE_X, 860)
PANEL_INSETS = [44, 44, 32, 32]
TEXT_BOX = (560, 130)
TAP_BOX = (420, 40)
HAND_UNITS = (100, 120)
# The fingertip, as a fraction of the hand's box from its bottom-left.
HAND_ANCHOR = [0.36, 0.97]
TAP_INK = "#c0308a"


def text(name, words, size, at, box, colour=art.INK):
    return node("textLabel", name, text=words, font=TTF, fontSize=size, position=list(at),
                dimensions=list(box), hAlign="center", vAlign="center", color=colour)


def hint_dialog():
    w, h = PANEL_SIZE
    panel = nine("panel", pic("hint_panel"), PANEL_SIZE, PANEL_INSETS, PANEL_AT, children=[
        text("lbl_text", "Swap two neighbouring candies to line up three of one colour.", 30,
             (w / 2, h / 2 + 22), TEXT_BOX),
        text("lbl_tap", "Tap to continue", 24, (w / 2, 36), TAP_BOX, TAP_INK),
    ])
    hand = sprite("hand", pic("hint_hand"), position=[CENTRE_X, 640], anchor=HAND_ANCHOR, z=5,
                  visible=False)
    return document(dialog("hint", [panel, hand]))


def hint_panel(svg):
    """120 px nine-slice: cream paper in a violet candy rim, lighter than a
    dialog's frame so that it reads as a word from the game, not a choice."""
    rim = svg.linear([(0, "#c8a8ff"), (1, "#6a3ad0")])
    paper = svg.linear([(0, "#fffdf6"), (1, "#fff0fa")])
    svg.add('<path d="%s" fill="#000" fill-opacity="0.3" transform="translate(0 4)"/>'
            % rounded_rect(4, 4, 112, 110, 34))
    svg.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="3"/>' % (rounded_rect(4, 4, 112, 110, 34), rim))
    svg.add('<path d="%s" fill="%s"/>' % (rounded_rect(12, 12, 96, 94, 26), paper))


def hint_hand(svg):
    """A white glove pointing up, fingertip at the top, in a violet cuff."""
    skin = svg.linear([(0, "#ffffff"), (1, "#f0e4f4")])
    outline = 'stroke="%s" stroke-width="4" stroke-linejoin="round"' % art.PLUM
    # The shadow, so the hand stands off the candies under it.
    svg.add('<path d="M38 8 C44 8 48 12 48 18 L48 50 C56 46 66 48 70 54 C78 52 88 58 88 68 '
            'L88 90 C88 102 80 110 68 110 L44 110 C34 110 26 104 22 96 L10 74 C6 66 14 58 22 64 '
            'L28 70 L28 18 C28 12 32 8 38 8 Z" fill="#000" fill-opacity="0.25" transform="translate(4 4)"/>')
    # The index finger and the fist behind it.
    svg.add('<path d="M36 4 C42 4 46 8 46 14 L46 48 C54 44 64 46 68 52 C76 50 86 56 86 66 '
            'L86 88 C86 100 78 108 66 108 L42 108 C32 108 24 102 20 94 L8 72 C4 64 12 56 20 62 '
            'L26 68 L26 14 C26 8 30 4 36 4 Z" fill="%s" %s/>' % (skin, outline))
    # The knuckles of the curled fingers.
    svg.add('<path d="M46 48 L46 66 M68 52 L68 68" fill="none" %s stroke-linecap="round"/>' % outline)
    svg.add('<path d="M32 12 C32 9 35 8 37 9" fill="none" stroke="#ffffff" stroke-width="3" '
            'stroke-linecap="round"/>')
    # The cuff.
    cuff = svg.linear([(0, "#9a7aff"), (1, "#5a2ab0")])
    svg.add('<path d="%s" fill="%s" %s/>' % (rounded_rect(34, 100, 48, 16, 5), cuff, outline))


def catalogue():
    return {"scene/HintDlg.csb": hint_dialog}


def frames(Frame):
    """The hint's pictures, for the interface atlas."""
    return [
        Frame(pic("hint_panel"), 120, 120, hint_panel, (120, 120), trim=False),
        # Untrimmed, so the fingertip stays at the anchor the scene file gives.
        Frame(pic("hint_hand"), 96, 116, hint_hand, HAND_UNITS, trim=False),
    ]
