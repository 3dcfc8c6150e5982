"""The play screen's scene file, the mascot, and the level-flow and settings
dialogs, written in the game's JSON scene format.

Screens and dialogs are laid out on the 720 x 1280 design canvas, y up; a
dialog's tree is added to its popup at the origin, so its nodes stand where
they are drawn here. Children of a picture are placed from its bottom-left
corner, children of a plain group from its origin.

Texts the game fills from the string table are TrueType labels: the
renderer falls back to the CJK font for Chinese, and each box below is sized
for the longer of the English and Chinese texts at its font size. Numbers and
"Level %d" use the bitmap font, which has every printable ASCII sign.
"""

import screen_art as art
from scenes import Timeline, document, group, label, node, sprite

TTF = "fonts/DejaVuSans-Bold.ttf"
GAME = "images/game/"
INK = "#4a1a5a"
WHITE = "#ffffff"


def pic(name):
    return GAME + name + ".png"


def text(name, words, size, at, box, colour=INK, align="center", valign="center"):
    return node("textLabel", name, text=words, font=TTF, fontSize=size, position=list(at),
                dimensions=list(box), hAlign=align, vAlign=valign, color=colour)


def nine(name, image, size, insets, at, **props):
    return node("imageView", name, image=image, scale9=True, capInsets=insets, size=list(size),
                position=list(at), **props)


def button(name, image, at, children=None, **props):
    return node("button", name, children, image=image, position=list(at), **props)


# Play screen ----------------------------------------------------------------

# The board stands at (360, 635) and is at most 9 cells of 76 units.
BOARD_CENTRE = (360, 635)
BOARD_BED = (708, 708)

# Score bar: the bed picture is 400 x 30, the bar inside it 392 x 22; the star
# marks stand at these fractions of the bar (the thresholds of one, two and
# three stars).
BAR_SIZE = (392, 22)
STAR_FRACTIONS = (0.35, 0.65, 0.93)
TARGET_SPACING = 65
SLOT_X = (-160, -22, 116, 254)
# The bar's slots show these boosters (picture code + 1).
SLOT_BOOSTERS = (3, 6, 7, 5)


def header():
    bar_children = [node("loadingBar", "prog_score", image=pic("progress_fill"), percent=0, direction="left",
                         position=[200, 15])]
    for j, fraction in enumerate(STAR_FRACTIONS):
        x = round(4 + fraction * BAR_SIZE[0], 1)
        bar_children.append(sprite("star_%d" % j, pic("star_mark_off"), position=[x, 15], z=1,
                                   children=[sprite("star_1", pic("star_mark_on"), position=[23, 23],
                                                    visible=False)]))
    targets = []
    for i in range(4):
        x = (i - 1.5) * TARGET_SPACING
        targets.append(sprite("target%d" % (i + 1), "images/board/target_simple_%d.png" % (i + 1),
                              position=[x, 30], scale=1.05, children=[
                                  sprite("check", pic("tick"), position=[50, 12], visible=False),
                                  label("number", "20", position=[30, -10], scale=0.58)]))
    children = [
        nine("panel", pic("hud_panel"), (712, 252), art.PANEL_INSETS, (0, 0)),
        sprite("move_disc", pic("move_disc"), position=[-272, 10]),
        label("move", "25", position=[-272, 12], scale=1.15),
        sprite("mascot_stand", pic("mascot_stand"), position=[272, 10]),
        sprite("icon_header", pic("mascot_body"), position=[272, 6], scale=0.7),
        label("index", "Level 1", position=[0, 94], scale=0.62),
        sprite("target_plate", pic("hud_plate"), position=[0, 22]),
    ] + targets + [
        sprite("prog_score_bg", pic("progress_bg"), position=[0, -62], children=bar_children),
        label("score", "0", position=[0, -100], scale=0.62),
    ]
    return group("top", children, position=[360, 1141])


def booster_slot(i):
    badge = lambda name, image, number, shown: sprite(name, pic(image), position=[40, 40], z=2, visible=shown,
                                                      children=[label("label", number, position=[28, 29],
                                                                      scale=0.62)])
    return group("item%d" % (i + 1), [
        sprite("slot", pic("slot"), position=[0, 0]),
        button("booster", pic("booster_%d" % SLOT_BOOSTERS[i]), (0, 0), z=1),
        badge("count", "badge_count", "3", True),
        badge("count_once", "badge_once", "1", False),
    ], position=[SLOT_X[i], 0])


def game_scene():
    # Background, frame and glow on the board's page (bed_art): one draw
    # call with the board's cells.
    import bed_art
    bed = nine("frame", bed_art.FRAME, BOARD_BED, [30, 30, 40, 40], BOARD_CENTRE)
    glow = nine("glow", bed_art.GLOW, (BOARD_BED[0] + 8, BOARD_BED[1] + 8), [30, 30, 40, 40], BOARD_CENTRE,
                visible=False, opacity=0)
    bottom = group("bottom", [
        nine("panel", pic("hud_panel"), (712, 232), art.PANEL_INSETS, (0, -6)),
        button("btn_pause", pic("btn_pause"), (-292, 0)),
    ] + [booster_slot(i) for i in range(4)], position=[360, 126])
    root = group("Scene", [
        sprite("bg", bed_art.BG, position=[360, 640], scale=2),
        group("mask", [bed, glow]),
        header(),
        bottom,
    ], size=[720, 1280])
    # Booster mode: the board's rim lights up to ask for a piece, and the
    # header and the pause button step back. Frame 0 is the resting screen.
    tl = Timeline()
    tl.keys("mask/glow", "visible", [(0, False), (1, True), (30, True), (49, True), (50, False)])
    tl.keys("mask/glow", "opacity", [(0, 0), (12, 255, "quadOut"), (30, 255), (50, 0, "quadIn")])
    tl.keys("mask/glow", "scale", [(0, 1.04), (12, 1.0, "quadOut"), (30, 1.0), (50, 1.03)])
    for path in ("top", "bottom/btn_pause"):
        tl.keys(path, "opacity", [(0, 255), (20, 140), (30, 140), (50, 255)])
    tl.animation("open_item", 0, 20)
    tl.animation("close_item", 30, 50)
    return document(root, tl)


# Mascot ---------------------------------------------------------------------

def icon_header():
    face = [sprite("eye_l", pic("mascot_eye"), position=[-15, -2]),
            sprite("eye_r", pic("mascot_eye"), position=[15, -2]),
            sprite("cheek_l", pic("mascot_cheek"), position=[-30, -14], opacity=150),
            sprite("cheek_r", pic("mascot_cheek"), position=[30, -14], opacity=150),
            sprite("mouth", pic("mascot_mouth"), position=[0, -20])]
    body = group("mascot", [sprite("body", pic("mascot_body"), scale=0.72), group("face", face, position=[0, 0])])
    root = group("IconHeader", [body])
    tl = Timeline()
    # idle: breathes and blinks once.
    tl.keys("mascot", "scale", [(0, [1, 1]), (15, [1.04, 0.96], "sineInOut"), (30, [1, 1], "sineInOut"),
                                (45, [1.03, 0.97], "sineInOut"), (60, [1, 1], "sineInOut"),
                                (70, [1, 1]), (76, [1.12, 0.86], "quadOut"), (84, [0.94, 1.08], "quadOut"),
                                (100, [1, 1]), (106, [1.08, 0.92]), (114, [0.97, 1.04]), (130, [1, 1])])
    for eye in ("face/eye_l", "face/eye_r"):
        tl.keys("mascot/" + eye, "scale", [(0, [1, 1]), (34, [1, 1]), (37, [1.1, 0.12]), (41, [1, 1]),
                                           (70, [1, 1]), (74, [1.1, 0.3]), (78, [1.1, 1.1]), (132, [1.1, 1.1]),
                                           (140, [1, 1])])
    # happy: a double hop with a wide smile and blushing cheeks.
    tl.keys("mascot", "position", [(0, [0, 0]), (70, [0, 0]), (84, [0, 16], "quadOut"), (96, [0, 0], "quadIn"),
                                   (108, [0, 9], "quadOut"), (118, [0, 0], "quadIn"), (140, [0, 0])])
    tl.keys("mascot", "rotation", [(0, 0), (70, 0), (84, -8), (96, 0), (108, 8), (118, 0), (140, 0)])
    tl.keys("mascot/face/mouth", "frame", [(0, pic("mascot_mouth")), (70, pic("mascot_mouth_happy")),
                                           (138, pic("mascot_mouth"))])
    for cheek in ("cheek_l", "cheek_r"):
        tl.keys("mascot/face/" + cheek, "opacity", [(0, 150), (70, 150), (80, 255), (130, 255), (140, 150)])
    tl.animation("idle", 0, 60)
    tl.animation("happy", 70, 140)
    return document(root, tl)


# Dialogs --------------------------------------------------------------------

CENTRE_X = 360
WIDE = "btn_wide"


def frame(height, title="Level 1", close=True, width=600, centre_y=640):
    """The dialog's frame, its title ribbon with "lbl_title" and its close
    button; the ribbon holds "第12关" or "Level Failed" at 40 units."""
    top = centre_y + height / 2
    out = [nine("panel", pic("dlg_frame"), (width, height), art.DIALOG_INSETS, (CENTRE_X, centre_y))]
    if title:
        out += [sprite("ribbon", pic("ribbon"), position=[CENTRE_X, top - 6], scale=[1.2, 1.1]),
                text("lbl_title", title, 40, (CENTRE_X, top + 4), (360, 56), WHITE)]
    if close:
        out.append(button("btn_close", pic("btn_close"), (CENTRE_X + width / 2 - 26, top - 26)))
    return out


def star_row(y, spread, scale, lit_scale=None, middle_lift=24):
    """Dim slots and the lit stars "star1".."star3" over them."""
    slots, stars = [], []
    for i in range(3):
        x = CENTRE_X + (i - 1) * spread
        yy = y + (middle_lift if i == 1 else 0)
        s = scale * (1.15 if i == 1 else 1.0)
        slots.append(sprite("star_slot%d" % (i + 1), pic("star_big_off"), position=[x, yy], scale=s))
        stars.append(sprite("star%d" % (i + 1), pic("star_big_on"), position=[x, yy],
                            scale=s if lit_scale is None else lit_scale, z=2))
    return slots, stars


def dialog(name, children):
    return group(name, children, size=[720, 1280])


def level_start():
    slots, stars = star_row(890, 110, 0.8)
    items, locks = [], []
    for j in range(3):
        x = CENTRE_X + (j - 1) * 150
        items.append(group("item%d" % (j + 1), [
            sprite("slot", pic("slot"), position=[0, 0]),
            button("booster", pic("booster_%d" % (8 + j)), (0, 0), z=1),
            sprite("count", pic("badge_count"), position=[40, 40], z=2, children=[
                label("label", "1", position=[28, 29], scale=0.62)]),
            sprite("selected", pic("selected"), position=[0, 0], z=3, visible=False),
        ], position=[x, 560]))
        locks.append(sprite("locked%d" % (j + 1), pic("lock"), position=[x, 560], z=4, visible=False))
    children = frame(800) + slots + stars + [
        sprite("target_plate", pic("dlg_plate"), position=[CENTRE_X, 730]),
        group("target_pos", position=[CENTRE_X, 730]),
    ] + items + locks + [button("btn_play", pic("btn_play"), (CENTRE_X, 340), scale=1.1)]
    return document(dialog("LevelStartDlg", children))


def level_retry():
    children = frame(700, "Level Failed") + [
        text("lbl_content", "So close! You ran out of moves before reaching the goals. Try again?", 30, (CENTRE_X, 820), (500, 150)),
        sprite("target_plate", pic("dlg_plate"), position=[CENTRE_X, 640]),
        group("target_pos", position=[CENTRE_X, 640]),
        button("btn_retry", pic("btn_retry"), (CENTRE_X, 420), scale=1.1),
    ]
    return document(dialog("LevelRetryDlg", children))


def target_node():
    return document(group("TargetNode", [
        sprite("bubble", pic("target_bubble"), scale=0.9),
        node("imageView", "sp_target", image="images/board/target_simple_1.png", scale=1.2),
        label("text_count", "0/0", position=[0, -54], scale=0.55),
    ]))


def level_success():
    slots, stars = star_row(880, 120, 0.85, lit_scale=0)
    children = frame(820) + [sprite("star_light", pic("star_light"), position=[CENTRE_X, 880], scale=1.05,
                                    opacity=0)] + slots + stars + [
        label("lbl_score", "0", position=[CENTRE_X, 752], scale=1.1),
        text("lbl_bestscore", "Best score: 0", 28, (CENTRE_X, 680), (500, 44)),
        sprite("coin", "images/ui/coin.png", position=[CENTRE_X - 50, 604], scale=1.1),
        label("lbl_rewardcoin", "+ 0", position=[CENTRE_X + 20, 606], scale=0.8, anchor=[0, 0.5]),
        button("btn_retry", pic("btn_retry"), (CENTRE_X - 130, 400)),
        button("btn_continue", pic("btn_next"), (CENTRE_X + 130, 400)),
    ]
    tl = Timeline()
    # Each star spins in and settles; the particle burst follows 0.4 s after
    # its animation ends, so the pop is over by then.
    for i in range(3):
        start = 31 * i
        path = "star%d" % (i + 1)
        full = 0.85 * (1.15 if i == 1 else 1.0)
        tl.keys(path, "scale", [(start, 0), (start + 14, full * 1.35, "backOut"), (start + 22, full, "quadOut"),
                                (93 + 20 * i, full), (123 + 20 * i, full * 1.08, "sineInOut"),
                                (153 + 20 * i, full, "sineInOut")])
        tl.keys(path, "rotation", [(start, -140), (start + 14, 0, "quadOut")])
        tl.animation("show_stars%d" % (i + 1), start, start + 30)
    tl.keys("star_light", "opacity", [(0, 0), (62, 0), (80, 255, "quadOut")])
    tl.keys("star_light", "scale", [(0, 0.4), (62, 0.4), (80, 1.05, "backOut")])
    tl.keys("star_light", "rotation", [(0, 0), (93, 0), (213, 45)])
    tl.animation("show", 93, 213)
    return document(dialog("LevelSuccessDlg", children), tl)


def out_of_moves():
    # The dialog fills the offer and "FREE" from the string table; the "+5"
    # picture carries the offer whatever the language. The coin look shows
    # the coin and its price side by side where "FREE" stands.
    continue_button = button("btn_continue", pic(WIDE + "_green"), (CENTRE_X, 460), scale=1.1, children=[
        # In the text font, not the bitmap one: the bitmap font has no
        # Chinese, and the word is translated.
        text("lblfree", "FREE", 40, (120, 52), (220, 70), WHITE),
        sprite("img_coin", "images/ui/coin.png", position=[82, 50], scale=1.1, visible=False),
        label("lbl_price", "90", position=[148, 52], scale=0.7, visible=False),
    ])
    children = frame(600, title=False, centre_y=660) + [
        sprite("plus_five", pic("plus_five"), position=[CENTRE_X, 940], scale=1.3),
        text("lbl_text", "Out of moves!\nPlay on with 5 more moves?", 34, (CENTRE_X, 740), (500, 150)),
        continue_button,
    ]
    return document(dialog("outofmoves", children))


def level_quit():
    children = frame(560) + [
        text("lbl_text", "Leave this level? You will lose the life you spent on it.", 32, (CENTRE_X, 680),
             (500, 180)),
        button("btn_ok", pic("btn_ok"), (CENTRE_X, 480), scale=1.1),
    ]
    return document(dialog("LevelQuitDlg", children))


def settings():
    rows = []
    for key, icon, words, y, chk in (("music", "icon_music", "Music", 790, True),
                                     ("sound", "icon_sound", "Sound", 680, True)):
        rows += [sprite("icon_" + key, pic(icon), position=[170, y]),
                 text("lbl_" + key, words, 36, (330, y), (240, 60), align="left"),
                 node("checkBox", "chk_" + key, image=pic("chk_box"), imageSelected=pic("chk_tick"),
                      selected=chk, position=[540, y])]
    exit_button = button("btn_exit", pic(WIDE + "_orange"), (CENTRE_X, 520), scale=1.1, children=[
        # The title is the creator's ("Quit Level", "Rate Us"): sized for a
        # two-word title on one line.
        text("label", "Quit", 30, (120, 52), (220, 60), WHITE)])
    children = frame(600, "Settings") + rows + [exit_button]
    return document(dialog("SettingsDlg", children))


def catalogue():
    return {
        "scene/GameScene.csb": game_scene,
        "animation/IconHeader.csb": icon_header,
        "scene/LevelStartDlg.csb": level_start,
        "scene/LevelRetryDlg.csb": level_retry,
        "scene/LevelSuccessDlg.csb": level_success,
        "scene/LevelQuitDlg.csb": level_quit,
        "scene/outofmoves.csb": out_of_moves,
        "scene/TargetNode.csb": target_node,
        "scene/SettingsDlg.csb": settings,
    }


# Pictures -------------------------------------------------------------------

def frames(Frame):
    """The screen's atlas frames, for the interface atlas."""
    g = lambda name, size, draw, units=None, trim=True: Frame(pic(name), size[0], size[1], draw, units, trim)
    return [
        g("board_frame", (100, 100), art.board_frame, trim=False),
        g("board_glow", (100, 100), art.board_glow, trim=False),
        g("hud_panel", art.PANEL_SIZE, art.hud_panel, trim=False),
        g("hud_plate", (292, 112), art.plate(292, 112), (292, 112), False),
        g("dlg_plate", (480, 150), art.plate(480, 150, "#e8c8e8", 1.0), (480, 150), False),
        g("move_disc", (128, 128), art.move_disc),
        g("mascot_stand", (128, 128), art.mascot_stand),
        g("slot", (112, 112), art.slot),
        g("badge_count", (56, 56), art.badge("#ff7ac0", "#d0206a")),
        g("badge_once", (56, 56), art.badge("#90f060", "#20a020")),
        g("btn_pause", (88, 88), art.pause_icon),
        g("tick", (36, 36), art.tick),
        g("star_mark_off", (46, 46), art.star_mark(False)),
        g("star_mark_on", (46, 46), art.star_mark(True)),
        g("progress_bg", (400, 30), _bar_bed, (400, 30), False),
        g("progress_fill", (392, 22), _bar_fill, (392, 22), False),
        g("dlg_frame", art.DIALOG_SIZE, art.dialog_frame, (120, 120), False),
        g("ribbon", (400, 100), art.ribbon, (400, 100)),
        g("btn_close", (80, 80), art.round_button("#ff8a8a", "#e02a3a", art.cross_mark)),
        g("btn_play", (240, 96), art.wide_button("#a0f070", "#30a020", art.play_mark), (240, 96)),
        g("btn_retry", (240, 96), art.wide_button("#ffd070", "#f07010", art.retry_mark), (240, 96)),
        g("btn_next", (240, 96), art.wide_button("#a0f070", "#30a020", art.next_mark), (240, 96)),
        g("btn_ok", (240, 96), art.wide_button("#ffa0d8", "#d0308a", art.ok_mark), (240, 96)),
        g("btn_wide_green", (240, 96), art.wide_button("#a0f070", "#30a020"), (240, 96)),
        g("btn_wide_orange", (240, 96), art.wide_button("#ffd070", "#f07010"), (240, 96)),
        g("chk_box", (72, 72), art.check_box(False)),
        g("chk_tick", (72, 72), art.check_box(True)),
        g("lock", (100, 100), art.lock),
        g("selected", (112, 112), art.selected_mark),
        g("star_big_on", (120, 120), art.star_big(True)),
        g("star_big_off", (120, 120), art.star_big(False)),
        g("star_light", (256, 256), art.star_light, trim=False),
        g("target_bubble", (96, 96), art.target_bubble),
        g("plus_five", (120, 120), art.plus_five),
        g("icon_music", (56, 56), art.music_icon),
        g("icon_sound", (56, 56), art.sound_icon),
        g("mascot_body", (160, 160), art.mascot_body),
        g("mascot_eye", (24, 32), art.mascot_eye),
        g("mascot_mouth", (40, 40), art.mascot_mouth(False)),
        g("mascot_mouth_happy", (40, 40), art.mascot_mouth(True)),
        g("mascot_cheek", (28, 18), art.mascot_cheek),
    ]


def _bar_bed(svg):
    from svg import rounded_rect
    svg.add('<path d="%s" fill="#24124a" stroke="#fff4d6" stroke-width="3"/>' % rounded_rect(2, 2, 396, 26, 13))


def _bar_fill(svg):
    from svg import rounded_rect
    fill = svg.linear([(0, "#fff080"), (0.6, "#ffb030"), (1, "#ff8a10")])
    svg.add('<path d="%s" fill="%s"/>' % (rounded_rect(0, 0, 392, 22, 11), fill))
    svg.add('<rect x="8" y="3" width="376" height="6" rx="3" fill="#fff" fill-opacity="0.6"/>')


def loose_files(Frame):
    return [Frame(pic("bg"), 360, 640, art.background, (360, 640), trim=False)]
