"""The pictures of the in-level banners ("Excellent!", "5 moves left!"), of
the victory and of the move counter's pulse, on the interface page.

A banner is shown over the header and the board, and its words are a
bitmap label of the interface page's font. With its rays, ribbon and stars
on the effects' page, every banner on screen cost three draw calls (effects,
words, the stars over the words), two banners at once five. On the page of
its words the whole banner joins the header's call. The victory is shown
over the header in the same way, and the ring that pulses round the
header's move counter lies among the header's own pictures. The drawings
are the effects' own, so they look as they did.

They are added to the interface page after its other pictures (see LATE),
so those keep their places and sample as before.
"""

RAYS = "images/ui/banner_rays.png"
RING = "images/ui/glow_ring.png"
RIBBON = "images/ui/banner_ribbon.png"
STAR = "images/ui/banner_star.png"
NAMES = [RAYS, RING, RIBBON, STAR]


def frames(Frame):
    import board_art
    return [Frame(RAYS, 128, 128, board_art.guang, trim=False),
            Frame(RING, 128, 128, board_art.guangquan, trim=False),
            Frame(RIBBON, 400, 100, board_art.banner, (400, 100)),
            Frame(STAR, 48, 48, board_art.star_sprite)]
