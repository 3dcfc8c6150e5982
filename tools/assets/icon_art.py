"""The program's icon for desktops: a red heart candy from the board, lying on
a rounded tile of the board's own purple, drawn at the sizes a freedesktop
icon theme keeps (hicolor 48x48 up to 512x512).

The files go to assets/icons/NxN/sugarloom.png; the install puts them into
the icon theme under the application's id, not into the game's assets.
"""

import candies
from svg import rounded_rect

SIZES = (48, 64, 128, 256, 512)


def icon_name(size):
    return "icons/%dx%d/sugarloom.png" % (size, size)


def icon(svg):
    # A little margin and a soft rim, as launcher icons have, so the square
    # does not touch its neighbours in a grid of applications.
    fill = svg.linear([(0, "#6a52c8"), (1, "#2a1f6a")], 0, 0, 1, 1)
    svg.add('<path d="%s" fill="%s" stroke="#fff4d6" stroke-width="3"/>'
            % (rounded_rect(4, 4, 92, 92, 18), fill))
    glow = svg.radial([(0, "#ffffff", 0.45), (1, "#ffffff", 0.0)])
    svg.add('<circle cx="50" cy="50" r="40" fill="%s"/>' % glow)
    svg.add('<g transform="translate(13 13) scale(0.74)">')
    candies.simple(svg, 5)
    svg.add('</g>')


def frames(Frame):
    return [Frame(icon_name(size), size, size, icon, (100, 100), trim=False) for size in SIZES]
