"""A tiny SVG writer and the shape outlines the art is drawn from.

Every picture is drawn in a 100 x 100 box (y down, as in SVG) and scaled to
its pixel size when rasterised, so one drawing serves a 96 px candy and a
60 px target icon alike. Gradient and clip ids are numbered per document, so
drawings can be nested (a target icon that shows two candies) without their
definitions colliding.
"""

import math


class Svg:
    def __init__(self, width=100, height=100):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self._next = 0

    def uid(self, stem):
        self._next += 1
        return "%s%d" % (stem, self._next)

    def add(self, text):
        self.body.append(text)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("lg")
        self.defs.append(
            '<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>'
            % (gid, x1, y1, x2, y2, _stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("rg")
        focus = ""
        if fx is not None:
            focus = ' fx="%g" fy="%g"' % (fx, fy)
        self.defs.append('<radialGradient id="%s" cx="%g" cy="%g" r="%g"%s>%s</radialGradient>'
                         % (gid, cx, cy, r, focus, _stops(stops)))
        return "url(#%s)" % gid

    def clip(self, inner):
        cid = self.uid("cp")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def blur(self, amount):
        fid = self.uid("bl")
        self.defs.append('<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
                         '<feGaussianBlur stdDeviation="%g"/></filter>' % (fid, amount))
        return "url(#%s)" % fid

    def text(self, pixels=None):
        """The document; pixels (width, height) stretches the drawing box to
        that size, otherwise one unit is one pixel."""
        width, height = pixels or (self.width, self.height)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %g %g" preserveAspectRatio="none"><defs>%s</defs>%s</svg>\n'
                % (width, height, self.width, self.height, "".join(self.defs), "".join(self.body)))


def _stops(stops):
    out = []
    for stop in stops:
        offset, colour = stop[0], stop[1]
        opacity = stop[2] if len(stop) > 2 else 1
        out.append('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (offset, colour, opacity))
    return "".join(out)


# Outlines ---------------------------------------------------------------

def path_of(points, closed=True):
    parts = ["M%.2f %.2f" % points[0]]
    parts += ["L%.2f %.2f" % p for p in points[1:]]
    if closed:
        parts.append("Z")
    return "".join(parts)


def polar(radius_at, cx=50, cy=50, steps=180, rotate=0.0):
    """Points of a closed curve r(theta); theta 0 points up, clockwise."""
    points = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        r = radius_at(t)
        a = t + rotate
        points.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return points


def clover(scale=1.0):
    return polar(lambda t: scale * 41 * (0.80 + 0.20 * math.cos(4 * t)) ** 0.9)


def squircle(scale=1.0):
    pts = []
    for i in range(160):
        t = 2 * math.pi * i / 160
        c, s = math.cos(t), math.sin(t)
        x = math.copysign(abs(c) ** 0.5, c)
        y = math.copysign(abs(s) ** 0.5, s)
        pts.append((50 + 37 * scale * x, 51 + 36 * scale * y))
    return pts


def teardrop(scale=1.0):
    pts = []
    for i in range(160):
        t = 2 * math.pi * i / 160
        x = math.sin(t) * math.sin(t / 2) ** 1.1
        y = -math.cos(t)
        pts.append((50 + 38 * scale * x, 55 - 40 * scale * y))
    return pts


def star(scale=1.0):
    return polar(lambda t: scale * (24 + 21 * ((1 + math.cos(5 * t)) / 2) ** 1.6), cy=53)


def heart(scale=1.0):
    pts = []
    for i in range(160):
        t = 2 * math.pi * i / 160
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((50 + 2.55 * scale * x, 46 - 2.6 * scale * y))
    return pts


def hexagon(scale=1.0):
    def r(t):
        sector = math.pi / 3
        local = (t % sector) - sector / 2
        polygon = math.cos(sector / 2) / math.cos(local)
        return scale * 42 * (0.88 * polygon + 0.10)
    return polar(r, rotate=math.pi / 6)


def circle(cx, cy, r, steps=96):
    return polar(lambda t: r, cx=cx, cy=cy, steps=steps)


def regular_star(cx, cy, outer, inner, points=5, rotate=0.0):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / points + rotate
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return pts


def rounded_rect(x, y, w, h, r):
    return ('M%g %gH%gA%g %g 0 0 1 %g %gV%gA%g %g 0 0 1 %g %gH%gA%g %g 0 0 1 %g %gV%gA%g %g 0 0 1 %g %gZ'
            % (x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h,
               x + r, r, r, x, y + h - r, y + r, r, r, x + r, y))
