"""The chapter overview of the map (its list and one chapter's landmark
node), the exit dialog and the rate dialog: scene files in the game's JSON
format and the few pictures they add to the interface atlas.

The overview's list stands at the right edge of the 720 x 1280 canvas, 450
units wide and as tall as the screen, and slides in from the right; the game
fills it with the background slices, roads, lines, badges and one
"MapNavNode" per chapter (the pictures of "images/mapnav" come from
board_art). The game puts a chapter's node at x = -10 in the list, in the
middle of the chapter's 220-unit band, and its road at x = 200: the landmark
stands left of the road and the star count right of it.

The two dialogs use the play screen's dialog frame, ribbon and buttons
(screens.py); their texts are TrueType labels the game fills from the string
table, boxed for the longer of the English and Chinese texts.
"""

import screen_art as art
from scenes import document, group, label, node, sprite
from screens import CENTRE_X, WHITE, button, dialog, frame, pic, text

# The overview ---------------------------------------------------------------

LIST_X = 270  # the list's left edge; it runs to the canvas' right edge
LIST_SIZE = (450, 1280)


def map_dialog():
    children = [
        # A dark rim down the list's left edge, so the list reads as a sheet
        # lying over the dimmed map.
        node("colorLayer", "edge", size=[12, 1280], position=[LIST_X - 12, 0], color="#2a1f6a",
             opacity=220),
        # The list's own ground where a short map leaves it bare above its
        # last band: the slices' edge colour.
        node("colorLayer", "bed", size=list(LIST_SIZE), position=[LIST_X, 0], color="#9ee27a"),
        node("scrollView", "scroll", size=list(LIST_SIZE), innerSize=list(LIST_SIZE), anchor=[0, 0],
             position=[LIST_X, 0], direction="vertical", bounce=True, clipping=True),
        # Beside the list's top, on the dimmed map, where it hides no chapter.
        button("btn_close", pic("btn_close"), (LIST_X - 52, 1228), z=2),
    ]
    return document(group("MapDlgNew", children, size=[720, 1280]))


def map_nav_node():
    """One chapter: the landmark button the game dresses with the chapter's
    picture, and the plate with the stars earned there."""
    plate = sprite("label_star", pic("star_plate"), position=[345, -8], children=[
        sprite("star", "images/ui/star_on.png", position=[26, 25], scale=0.62),
        label("lbl_starnumber", "0 / 45", position=[98, 25], scale=0.44),
    ])
    return document(group("MapNavNode", [
        button("btn_mapnav", "images/mapnav/BC_landmark_symbol_1.png", (100, 0)),
        plate,
    ]))


# The exit and rate dialogs ---------------------------------------------------

def exit_game():
    children = frame(560, "Exit") + [
        sprite("icon", pic("exit_door"), position=[CENTRE_X, 790]),
        text("lbl_text", "Do you really want to quit Sugarloom?", 32, (CENTRE_X, 640), (500, 120)),
        button("btn_ok", pic("btn_ok"), (CENTRE_X, 470), scale=1.1),
    ]
    return document(dialog("ExitGameDlg", children))


def rate():
    stars = []
    # Five stars on a gentle arch, the middle one highest and largest.
    for i in range(5):
        d = i - 2
        stars.append(sprite("star%d" % (i + 1), pic("star_big_on"), position=[CENTRE_X + 84 * d, 835 - 14 * d * d],
                            scale=0.62 if d else 0.78, rotation=10 * d))
    answer = lambda name, image, x, words: button(name, pic(image), (x, 460), children=[
        text("label", words, 30, (120, 52), (220, 60), WHITE)])
    children = frame(600, "Rate Us") + stars + [
        text("lbl_text", "Enjoying Sugarloom? Give it five stars and help other players find it!", 30,
             (CENTRE_X, 662), (500, 150)),
        answer("btn_ok", "btn_wide_green", CENTRE_X - 132, "Rate Now"),
        answer("btn_cancel", "btn_wide_orange", CENTRE_X + 132, "Later"),
    ]
    return document(dialog("RateDlg", children))


def catalogue():
    return {
        "scene/MapDlgNew.csb": map_dialog,
        "scene/MapNavNode.csb": map_nav_node,
        "scene/ExitGameDlg.csb": exit_game,
        "scene/RateDlg.csb": rate,
    }


# Pictures -------------------------------------------------------------------

def star_plate(svg):
    """160 x 50 units: a cream pill the chapter's star count sits on."""
    from svg import rounded_rect
    svg.add('<path d="%s" fill="#000" fill-opacity="0.25" transform="translate(0 3)"/>'
            % rounded_rect(3, 3, 154, 42, 21))
    fill = svg.linear([(0, "#fffaf0"), (1, "#ffe0f0")])
    svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (rounded_rect(3, 3, 154, 42, 21), fill, art.PINK))


def exit_door(svg):
    """An open door with an arrow leaving through it."""
    from svg import rounded_rect
    svg.add('<path d="%s" fill="#000" fill-opacity="0.2" transform="translate(0 4)"/>' % rounded_rect(18, 8, 50, 84, 8))
    frame_fill = svg.linear([(0, "#b07aff"), (1, "#6a3ad0")])
    svg.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="4"/>' % (rounded_rect(18, 8, 50, 84, 8), frame_fill))
    svg.add('<path d="M26 16 L54 24 V88 L26 84Z" fill="#ffd070" stroke="#a05a00" stroke-width="3" '
            'stroke-linejoin="round"/>')
    svg.add('<circle cx="47" cy="55" r="4" fill="#a05a00"/>')
    arrow = "M58 50 H90 M78 36 L92 50 L78 64"
    svg.add('<path d="%s" fill="none" stroke="#000" stroke-opacity="0.25" stroke-width="13" stroke-linecap="round" '
            'stroke-linejoin="round" transform="translate(0 3)"/>' % arrow)
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="11" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (arrow, art.PINK))


def frames(Frame):
    """The overview's and the two dialogs' frames, for the interface atlas."""
    return [
        Frame(pic("star_plate"), 160, 50, star_plate, (160, 50)),
        Frame(pic("exit_door"), 128, 128, exit_door),
    ]
