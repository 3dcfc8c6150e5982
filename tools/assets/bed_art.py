"""The play screen's background and the board's frame on the board's page.

Under the board lie the screen's background and the board's frame (and its
glow in booster mode); the board's cells come right after them. On pages of
their own, background and frame cost a draw call each before the cells' one;
on the cells' page all three are one call. The drawings are the screen's
own, so the screen looks as it did. Other screens keep the loose background.

They are added to the board's page after its other pictures (see LATE), so
those keep their places and sample as before.
"""

BG = "images/board/play_bg.png"
FRAME = "images/board/play_frame.png"
GLOW = "images/board/play_glow.png"
NAMES = [BG, FRAME, GLOW]


def frames(Frame):
    import screen_art as art
    return [Frame(BG, 360, 640, art.background, (360, 640), trim=False),
            Frame(FRAME, 100, 100, art.board_frame, trim=False),
            Frame(GLOW, 100, 100, art.board_glow, trim=False)]
