"""Pictures that fly over the board on their own, packed on the candy page
with the pieces and the effects they fly among.

A destroyed big cake sends a picture of its target icon to the header. The
header's own icons stay on the interface atlas with the panels and labels
around them; the flying copy is the same drawing at the same size under a
name of its own, so that it shares the draw call of the explosion effects
it passes through instead of breaking it twice.
"""


NAMES = ["images/effect/target_bigcake.png"]


def frames(Frame, target_icon):
    return [Frame(NAMES[0], 60, 60, target_icon("bigcake"))]
