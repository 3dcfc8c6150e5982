"""The coin shop, the booster purchase dialog, the "buy coins?" question and
the plain message box: their scene files and the pictures only they use.

They are laid out like the level-flow dialogs (screens.py): the 720 x 1280
design canvas, y up, the dialog's tree added to its popup at the origin.
Texts the game fills from the string table are TrueType labels sized for
the longer of the English and Chinese texts; numbers use the bitmap font.
"""

import screen_art as art
from scenes import document, label, node, sprite
from screens import CENTRE_X, INK, WHITE, button, dialog, frame, nine, pic, text
from svg import rounded_rect

UI = "images/ui/"
CREAM = art.CREAM


# Coin shop ------------------------------------------------------------------

SHOP_WIDTH = 640
SHOP_HEIGHT = 1040
SHOP_CENTRE_Y = 620
SHOP_TOP = SHOP_CENTRE_Y + SHOP_HEIGHT // 2
# The items' list: two columns of cards under the tabs, five rows of which
# four show at a time. The list ends at the foot of the fourth row: a row
# cut off a little at the frame's edge looked clipped by mistake rather than
# like more to come, and the fifth row shows as soon as the list is moved.
CARD_SIZE = (260, 190)
CARD_GAP = 20
ROWS = 5
ROWS_SHOWN = 4
LIST_SIZE = (560, ROWS_SHOWN * CARD_SIZE[1] + (ROWS_SHOWN - 1) * CARD_GAP)
LIST_ORIGIN = (CENTRE_X - LIST_SIZE[0] // 2, 150)
# The packs' ad kinds, shown on their buttons: an interstitial, a video, the
# free gift.
PACK_MARKS = ("shop_mark_ad", "shop_mark_video", "shop_mark_gift")
PACK_PICTURES = ("shop_coin_pack1", "shop_coin_pack2", None)
PACK_COINS = (10, 50, 10)


def tab(i, x, words):
    """Tab i (1 or 2): the button, the mark of the open tab and its title."""
    return button("tab_button_%d" % i, pic("shop_tab"), (x, SHOP_TOP - 70), children=[
        sprite("tab_selector_%d" % i, pic("shop_tab_on"), position=[120, 42], visible=False),
        text("tab_title_%d" % i, words, 34, (120, 44), (210, 56), WHITE),
    ])


def item_card(code):
    """The card of booster code (0..9); the first stands at the top left."""
    row, column = divmod(code, 2)
    inner_height = ROWS * CARD_SIZE[1] + (ROWS - 1) * CARD_GAP
    x = CARD_SIZE[0] / 2 + column * (CARD_SIZE[0] + CARD_GAP + 20)
    y = inner_height - CARD_SIZE[1] / 2 - row * (CARD_SIZE[1] + CARD_GAP)
    w, h = CARD_SIZE
    return node("button", "item%d" % (code + 1), [
        text("label", "Colour Bomb", 26, (w / 2, h - 30), (w - 24, 40)),
        sprite("image", pic("booster_%d" % (code + 1)), position=[70, 76]),
        sprite("coin", UI + "coin.png", position=[148, 76], scale=0.8),
        label("cost", "110", position=[172, 78], scale=0.62, anchor=[0, 0.5]),
    ], image=pic("shop_card"), scale9=True, capInsets=[30, 30, 40, 40], size=[w, h], position=[x, y])


def items_tab():
    inner_height = ROWS * CARD_SIZE[1] + (ROWS - 1) * CARD_GAP
    cards = [item_card(code) for code in range(10)]
    view = node("scrollView", "ScrollView", cards, size=list(LIST_SIZE), innerSize=[LIST_SIZE[0], inner_height],
                anchor=[0, 0], position=list(LIST_ORIGIN), bounce=True, inertia=True, clipping=True)
    return node("node", "items", [view])


def pack_row(j):
    """Pack j (1..3): its picture, its coins, and the button that takes it,
    with the day's allowance on a badge for the two ad packs."""
    y = SHOP_TOP - 260 - (j - 1) * 270
    picture = pic(PACK_PICTURES[j - 1]) if PACK_PICTURES[j - 1] else UI + "shop_coin_pack3.png"
    children = [
        nine("bed", pic("shop_card"), (560, 230), [30, 30, 40, 40], (CENTRE_X, y)),
        sprite("picture", picture, position=[CENTRE_X - 190, y + 10], scale=1.35),
        sprite("coin", UI + "coin.png", position=[CENTRE_X - 60, y + 10]),
        label("lbl_count", str(PACK_COINS[j - 1]), position=[CENTRE_X - 30, y + 12], scale=0.9, anchor=[0, 0.5]),
    ]
    marks = [sprite("mark", pic(PACK_MARKS[j - 1]), position=[120, 50])]
    if j < 3:
        marks.append(sprite("img_num", pic("shop_badge"), position=[222, 84], z=2, children=[
            label("lbl_num", "5", position=[28, 29], scale=0.6)]))
    children.append(node("button", "button", marks, image=pic("btn_wide_green"),
                         imageDisabled=pic("shop_button_off"), position=[CENTRE_X + 150, y]))
    return node("node", "pack%d" % j, children)


def coins_tab():
    return node("node", "coins", [pack_row(j) for j in (1, 2, 3)])


def coin_shop():
    children = frame(SHOP_HEIGHT, title=False, width=SHOP_WIDTH, centre_y=SHOP_CENTRE_Y) + [
        tab(1, CENTRE_X - 135, "Boosters"),
        tab(2, CENTRE_X + 115, "Coins"),
        items_tab(),
        coins_tab(),
    ]
    return document(dialog("CoinShop", children))


# Purchase dialog -------------------------------------------------------------

def purchase_item():
    buy = button("btn_buy", pic("btn_wide_green"), (CENTRE_X, 420), scale=1.1, children=[
        sprite("coin", UI + "coin.png", position=[78, 50]),
        label("cost", "60", position=[108, 52], scale=0.75, anchor=[0, 0.5]),
    ])
    children = frame(720, "Get Booster", centre_y=660) + [
        sprite("plate", pic("target_bubble"), position=[CENTRE_X, 880], scale=1.7),
        sprite("item_image", pic("booster_3"), position=[CENTRE_X, 880], scale=1.35),
        text("lbl_name", "Cross Candies", 38, (CENTRE_X, 770), (500, 54)),
        text("lbl_desc", "Swap any two neighbouring pieces, even if they make no match.", 27, (CENTRE_X, 680),
             (500, 110)),
        sprite("count_bed", pic("shop_count_bed"), position=[CENTRE_X, 555]),
        label("lbl_count", "1", position=[CENTRE_X, 557], scale=0.9),
        button("btn_minus", pic("shop_minus"), (CENTRE_X - 150, 555)),
        button("btn_plus", pic("shop_plus"), (CENTRE_X + 150, 555)),
        buy,
    ]
    return document(dialog("PurchaseItemDlg", children))


# Messages --------------------------------------------------------------------

def message():
    children = frame(540, "Message") + [
        text("lbl_text", "You don't have enough coins. Would you like to get more?", 32, (CENTRE_X, 700),
             (500, 170)),
        button("btn_cancel", pic("shop_btn_no"), (CENTRE_X - 135, 480)),
        node("button", "btn_ok", image=pic("btn_wide_green"), position=[CENTRE_X + 135, 480], title="OK",
             font="fonts/DejaVuSans-Bold.ttf", fontSize=38, titleColor=WHITE),
    ]
    return document(dialog("MessageDlg", children))


def message_box():
    children = frame(480, "Info", width=560) + [
        text("lbl_text", "Today you can not click on ads to get diamonds.", 30, (CENTRE_X, 680), (460, 150)),
        button("btn_buy", pic("btn_ok"), (CENTRE_X, 500)),
    ]
    return document(dialog("MessageBoxDlg", children))


def catalogue():
    return {
        "scene/CoinShop.csb": coin_shop,
        "scene/PurchaseItemDlg.csb": purchase_item,
        "scene/MessageDlg.csb": message,
        "scene/MessageBoxDlg.csb": message_box,
    }


# Pictures --------------------------------------------------------------------

def _tab(selected):
    """A tab, 240 x 84 units: violet at rest, candy pink when open."""
    def draw(svg):
        top, bottom = ("#ff9ad8", "#d0308a") if selected else ("#8a6ad8", "#4a2a9a")
        fill = svg.linear([(0, top), (1, bottom)])
        svg.add('<path d="%s" fill="#000" fill-opacity="0.25" transform="translate(0 4)"/>'
                % rounded_rect(6, 6, 228, 70, 30))
        svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="5"/>' % (rounded_rect(6, 6, 228, 70, 30), fill,
                                                                           CREAM))
        svg.add('<rect x="30" y="14" width="180" height="12" rx="6" fill="#ffffff" fill-opacity="0.35"/>')
    return draw


def _card(svg):
    """The bed of an item card and of a pack's row: cream sugar paper."""
    fill = svg.linear([(0, "#fffaf2"), (1, "#ffe4f2")])
    svg.add('<path d="%s" fill="#000" fill-opacity="0.18" transform="translate(0 3)"/>'
            % rounded_rect(4, 4, 92, 90, 22))
    svg.add('<path d="%s" fill="%s" stroke="#d8a8d8" stroke-width="4"/>' % (rounded_rect(4, 4, 92, 90, 22), fill))


def _coins_with(mark):
    """A heap of coins with a sign on it: the pictures of the two ad packs."""
    def draw(svg):
        from board_art import _draw_into, coin
        for x, y in ((8, 44), (38, 48), (22, 22)):
            _draw_into(svg, coin, x, y, 46)
        svg.add('<circle cx="72" cy="30" r="24" fill="#ffffff" stroke="%s" stroke-width="4"/>' % art.PINK)
        mark(svg, 72, 30, 1.0)
    return draw


def _ad_sign(svg, cx, cy, k):
    svg.add('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="%g" text-anchor="middle" '
            'fill="%s">AD</text>' % (cx, cy + 8 * k, 22 * k, art.PINK))


def _video_sign(svg, cx, cy, k):
    svg.add('<path d="M%g %g L%g %g L%g %gZ" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
            % (cx - 8 * k, cy - 12 * k, cx + 13 * k, cy, cx - 8 * k, cy + 12 * k, art.PINK, art.PINK))


def _button_mark(sign):
    """The sign on a pack's button, 240 x 96 units, in white."""
    def draw(svg):
        if sign == "ad":
            svg.add('<rect x="84" y="22" width="72" height="52" rx="12" fill="none" stroke="#ffffff" '
                    'stroke-width="7"/>')
            svg.add('<text x="120" y="60" font-family="DejaVu Sans" font-weight="bold" font-size="28" '
                    'text-anchor="middle" fill="#ffffff">AD</text>')
        elif sign == "video":
            svg.add('<path d="M104 22 L146 48 L104 74Z" fill="#ffffff" stroke="#ffffff" stroke-width="6" '
                    'stroke-linejoin="round"/>')
        else:
            # A gift box.
            svg.add('<rect x="92" y="40" width="56" height="36" rx="4" fill="#ffffff"/>')
            svg.add('<rect x="86" y="28" width="68" height="14" rx="4" fill="#ffffff"/>')
            svg.add('<rect x="116" y="28" width="8" height="48" fill="#30a020"/>')
            svg.add('<path d="M120 28 C104 8 92 22 116 28 M120 28 C136 8 148 22 124 28" fill="none" '
                    'stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>')
    return draw


def _button_off(svg):
    """A pack's button once the day's allowance is used: grey and flat."""
    svg.add('<path d="%s" fill="#b8b0c0" stroke="#ffffff" stroke-width="5"/>' % rounded_rect(6, 6, 228, 82, 38))


def _count_bed(svg):
    svg.add('<path d="%s" fill="#2a1f6a" fill-opacity="0.75" stroke="%s" stroke-width="4"/>'
            % (rounded_rect(4, 4, 152, 72, 30), CREAM))


def _plus_minus(plus):
    def draw(svg):
        fill = svg.linear([(0, "#ffd070"), (1, "#f07010")])
        svg.add('<circle cx="50" cy="53" r="44" fill="#000" fill-opacity="0.3"/>')
        svg.add('<circle cx="50" cy="50" r="44" fill="%s" stroke="#ffffff" stroke-width="5"/>' % fill)
        d = "M28 50 H72" + (" M50 28 V72" if plus else "")
        svg.add('<path d="%s" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>' % d)
    return draw


def _no_mark(svg):
    svg.add('<path d="M102 30 L138 66 M138 30 L102 66" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>')


def frames(Frame):
    """The shops' atlas frames, for the interface atlas."""
    g = lambda name, size, draw, units=None, trim=True: Frame(pic(name), size[0], size[1], draw, units, trim)
    return [
        g("shop_tab", (240, 84), _tab(False), (240, 84), False),
        g("shop_tab_on", (240, 84), _tab(True), (240, 84), False),
        g("shop_card", (100, 100), _card, trim=False),
        g("shop_coin_pack1", (96, 96), _coins_with(_ad_sign)),
        g("shop_coin_pack2", (96, 96), _coins_with(_video_sign)),
        g("shop_mark_ad", (240, 96), _button_mark("ad"), (240, 96)),
        g("shop_mark_video", (240, 96), _button_mark("video"), (240, 96)),
        g("shop_mark_gift", (240, 96), _button_mark("gift"), (240, 96)),
        g("shop_button_off", (240, 96), _button_off, (240, 96), False),
        g("shop_badge", (56, 56), art.badge("#ff7ac0", "#d0206a")),
        g("shop_count_bed", (160, 80), _count_bed, (160, 80), False),
        g("shop_plus", (80, 80), _plus_minus(True)),
        g("shop_minus", (80, 80), _plus_minus(False)),
        g("shop_btn_no", (240, 96), art.wide_button("#ffd070", "#f07010", _no_mark), (240, 96)),
    ]
