#!/usr/bin/env python3
"""Draws a scene file's animation as a strip of frames, from the committed
atlases, so an effect can be judged without the game.

    python3 tools/assets/scene_preview.py ROOT FILE OUT.png [--play ANIMATION] [--frames N]
                                          [--size PIXELS] [--zoom Z]

Nodes are laid out the way the engine does: a node's position is where its
anchor sits in its parent, children are placed in the parent's content box
(its lower-left corner is their origin), rotation is in degrees clockwise and
y grows upwards. Easing curves are followed; opacity is not passed down to
children, as in the engine unless a node asks for it.
"""

import argparse
import json
import math
import os
import re
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import preview  # noqa: E402

ATLASES = ["images/img_candy", "images/img_board", "images/img_ui", "images/img_effects", "images/mapnav"]


def ease(name, t):
    if not name or name == "linear":
        return t
    if name == "constant":
        return 0.0
    family, mode = re.match(r"([a-z]+)(InOut|In|Out)$", name).groups()

    def ease_in(x):
        if family == "sine":
            return 1 - math.cos(x * math.pi / 2)
        if family in ("quad", "cubic", "quart", "quint"):
            return x ** {"quad": 2, "cubic": 3, "quart": 4, "quint": 5}[family]
        if family == "expo":
            return 0.0 if x == 0 else 2 ** (10 * (x - 1))
        if family == "circ":
            return 1 - math.sqrt(max(0.0, 1 - x * x))
        if family == "back":
            return x * x * (2.70158 * x - 1.70158)
        if family == "elastic":
            return 0.0 if x in (0, 1) else -(2 ** (10 * (x - 1))) * math.sin((x - 1.075) * 2 * math.pi / 0.3)
        if family == "bounce":
            return 1 - bounce_out(1 - x)
        return x

    def bounce_out(x):
        if x < 1 / 2.75:
            return 7.5625 * x * x
        if x < 2 / 2.75:
            x -= 1.5 / 2.75
            return 7.5625 * x * x + 0.75
        if x < 2.5 / 2.75:
            x -= 2.25 / 2.75
            return 7.5625 * x * x + 0.9375
        x -= 2.625 / 2.75
        return 7.5625 * x * x + 0.984375

    if mode == "In":
        return ease_in(t)
    if mode == "Out":
        return 1 - ease_in(1 - t)
    return ease_in(2 * t) / 2 if t < 0.5 else 1 - ease_in(2 - 2 * t) / 2


def colour(value):
    if isinstance(value, str):
        return tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    return tuple(value)


def value_at(track, frame):
    keys = track["keys"]
    if frame <= keys[0]["frame"]:
        return keys[0]["value"]
    for a, b in zip(keys, keys[1:]):
        if a["frame"] <= frame < b["frame"]:
            if track["property"] in ("visible", "frame") or a.get("ease") == "constant":
                return a["value"]
            t = ease(a.get("ease"), (frame - a["frame"]) / float(b["frame"] - a["frame"]))
            va, vb = a["value"], b["value"]
            if track["property"] == "color":
                va, vb = colour(va), colour(vb)
                return tuple(int(x + (y - x) * t) for x, y in zip(va, vb))
            if isinstance(va, list) or isinstance(vb, list):
                va = va if isinstance(va, list) else [va, va]
                vb = vb if isinstance(vb, list) else [vb, vb]
                return [x + (y - x) * t for x, y in zip(va, vb)]
            return va + (vb - va) * t
    return keys[-1]["value"]


class Renderer:
    def __init__(self, root):
        self.root = root
        self.frames = {}
        for stem in ATLASES:
            if os.path.exists(os.path.join(root, "assets", stem + ".plist")):
                self.frames.update(preview.read_atlas(root, stem))
        self.fonts = {}

    def picture(self, name):
        if name in self.frames:
            return self.frames[name]
        path = os.path.join(self.root, "assets", name)
        if os.path.exists(path):
            self.frames[name] = Image.open(path).convert("RGBA")
            return self.frames[name]
        return None

    def font(self, name):
        if name not in self.fonts:
            glyphs, line = {}, 0
            path = os.path.join(self.root, "assets", name)
            page = None
            with open(path) as data:
                for text in data:
                    pairs = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', text))
                    if text.startswith("common"):
                        line = int(pairs["lineHeight"])
                    elif text.startswith("page"):
                        page = Image.open(os.path.join(os.path.dirname(path), pairs["file"].strip('"'))).convert("RGBA")
                    elif text.startswith("char "):
                        glyphs[int(pairs["id"])] = {k: int(pairs[k]) for k in
                                                    ("x", "y", "width", "height", "xoffset", "yoffset", "xadvance")}
            self.fonts[name] = (glyphs, line, page)
        return self.fonts[name]

    def text_image(self, font_name, text):
        glyphs, line, page = self.font(font_name)
        width = sum(glyphs[ord(c)]["xadvance"] for c in text if ord(c) in glyphs) or 1
        out = Image.new("RGBA", (width + 8, line), (0, 0, 0, 0))
        x = 0
        for c in text:
            g = glyphs.get(ord(c))
            if not g:
                continue
            if g["width"]:
                piece = page.crop((g["x"], g["y"], g["x"] + g["width"], g["y"] + g["height"]))
                out.alpha_composite(piece, (max(0, x + g["xoffset"]), max(0, g["yoffset"])))
            x += g["xadvance"]
        return out

    def content(self, node):
        """(image or None, content width, content height) of a node."""
        kind = node.get("kind", "node")
        image = None
        if kind in ("sprite", "imageView", "loadingBar", "progressTimer", "button", "checkBox") and node.get("image"):
            image = self.picture(node["image"])
            if image is not None and kind in ("loadingBar", "progressTimer"):
                percent = node.get("percent", 100) / 100.0
                cut = image.copy()
                keep = int(round(image.width * percent))
                if node.get("direction") == "right":
                    cut.paste((0, 0, 0, 0), (0, 0, image.width - keep, image.height))
                else:
                    cut.paste((0, 0, 0, 0), (keep, 0, image.width, image.height))
                image = cut
        elif kind == "bitmapLabel" and node.get("text"):
            image = self.text_image(node["font"], node["text"])
        if image is None:
            size = node.get("size", [0, 0])
            return None, size[0], size[1]
        return image, image.width, image.height

    def draw(self, scene, state, size, zoom, origin=(0.0, 0.0)):
        canvas = Image.new("RGBA", (size, size), (58, 40, 96, 255))
        centre = (size / 2.0 - origin[0] * zoom, size / 2.0 + origin[1] * zoom)
        base = (zoom, 0.0, centre[0], 0.0, -zoom, centre[1])  # world (y up) -> canvas (y down)
        self._draw_node(canvas, scene["root"], "", state, base, is_root=True)
        return canvas

    def _draw_node(self, canvas, node, path, state, parent, is_root=False):
        props = dict(node)
        for prop, value in state.get(path, {}).items():
            props[prop] = value
        if not props.get("visible", True):
            return
        image, width, height = self.content(props if props.get("kind") != "sprite" or "frame" not in props
                                            else dict(props, image=props["frame"]))
        sx, sy = _pair(props.get("scale", 1))
        anchor = props.get("anchor", [0.5, 0.5] if props.get("kind", "node") != "node" else [0, 0])
        px, py = props.get("position", [0, 0])
        angle = -math.radians(props.get("rotation", 0))
        c, s = math.cos(angle), math.sin(angle)
        # local content point -> parent point
        a, b = c * sx, -s * sy
        d, e = s * sx, c * sy
        ox = px - (a * anchor[0] * width + b * anchor[1] * height)
        oy = py - (d * anchor[0] * width + e * anchor[1] * height)
        matrix = _compose(parent, (a, b, ox, d, e, oy))
        if image is not None:
            tint = props.get("color")
            picture = image
            if tint:
                r, g, bl = colour(tint)
                channels = picture.split()
                picture = Image.merge("RGBA", (channels[0].point(lambda v: v * r // 255),
                                               channels[1].point(lambda v: v * g // 255),
                                               channels[2].point(lambda v: v * bl // 255), channels[3]))
            opacity = props.get("opacity", 255)
            if opacity < 255:
                alpha = picture.getchannel("A").point(lambda v: int(v * opacity / 255.0))
                picture = picture.copy()
                picture.putalpha(alpha)
            # image pixel (u, v), v down -> content point (u, h - v)
            pixel = _compose(matrix, (1.0, 0.0, 0.0, 0.0, -1.0, float(height)))
            inverse = _invert(pixel)
            if inverse:
                layer = picture.transform(canvas.size, Image.AFFINE, inverse, resample=Image.BILINEAR)
                canvas.alpha_composite(layer)
        for child in sorted(props.get("children", []), key=lambda n: n.get("z", 0)):
            name = child.get("name", "")
            self._draw_node(canvas, child, name if is_root else path + "/" + name, state, matrix)


def _pair(v):
    return (v, v) if isinstance(v, (int, float)) else (v[0], v[1])


def _compose(m, n):
    a, b, c, d, e, f = m
    g, h, i, j, k, l = n
    return (a * g + b * j, a * h + b * k, a * i + b * l + c, d * g + e * j, d * h + e * k, d * i + e * l + f)


def _invert(m):
    a, b, c, d, e, f = m
    det = a * e - b * d
    if abs(det) < 1e-9:
        return None
    ia, ib, id_, ie = e / det, -b / det, -d / det, a / det
    return (ia, ib, -(ia * c + ib * f), id_, ie, -(id_ * c + ie * f))


def state_at(scene, frame):
    state = {}
    for track in scene.get("timeline", {}).get("tracks", []):
        state.setdefault(track["node"], {})[track["property"]] = value_at(track, frame)
    return state


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("file")
    parser.add_argument("out")
    parser.add_argument("--play", help="animation to show (default: the whole timeline)")
    parser.add_argument("--frames", type=int, default=8)
    parser.add_argument("--size", type=int, default=220)
    parser.add_argument("--zoom", type=float, default=1.0)
    parser.add_argument("--origin", type=float, nargs=2, default=(0.0, 0.0), metavar=("X", "Y"),
                        help="the point of the file shown at the centre (a banner laid out on the screen)")
    args = parser.parse_args(argv[1:])
    with open(os.path.join(args.root, "assets", args.file)) as data:
        scene = json.load(data)
    timeline = scene.get("timeline", {})
    start, end = 0, timeline.get("duration", 0)
    if args.play:
        found = [a for a in timeline.get("animations", []) if a["name"] == args.play]
        if not found:
            print("%s has no animation %r" % (args.file, args.play), file=sys.stderr)
            return 1
        start, end = found[0]["start"], found[0]["end"]
    renderer = Renderer(args.root)
    count = max(1, args.frames)
    sheet = Image.new("RGBA", (args.size * count, args.size + 16), (30, 20, 50, 255))
    draw = ImageDraw.Draw(sheet)
    for i in range(count):
        frame = start + (end - start) * i / float(max(1, count - 1))
        sheet.paste(renderer.draw(scene, state_at(scene, frame), args.size, args.zoom, args.origin), (i * args.size, 16))
        draw.text((i * args.size + 4, 2), "frame %d" % round(frame), fill=(255, 255, 255, 255))
    sheet.save(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
