"""Checks a folder of game assets: every scene file parses, every picture,
font, particle system, sound and nested file that a scene file or the game's
name tables (required.txt) refer to exists, every node and animation the code
asks for is in its file, atlases are sound (pages present, frames on the page,
no two frames overlapping), bitmap fonts and particle systems are complete.

Plain python3 only, so that CI can run it without the generator's packages.
"""

import base64
import gzip
import json
import os
import re
import struct
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
REQUIRED = os.path.join(HERE, "required.txt")


class Report:
    def __init__(self):
        self.problems = []
        self.counts = {}

    def problem(self, where, message):
        self.problems.append("%s: %s" % (where, message))

    def count(self, what, n=1):
        self.counts[what] = self.counts.get(what, 0) + n


# Property lists ---------------------------------------------------------

class PlistError(Exception):
    pass


def _plist_value(element):
    tag = element.tag
    if tag == "dict":
        items = list(element)
        if len(items) % 2:
            raise PlistError("a <dict> with a key and no value")
        out = {}
        for key, value in zip(items[::2], items[1::2]):
            if key.tag != "key":
                raise PlistError("<%s> where a <key> belongs" % key.tag)
            out[key.text or ""] = _plist_value(value)
        return out
    if tag == "array":
        return [_plist_value(item) for item in element]
    if tag in ("string", "date"):
        return element.text or ""
    if tag == "integer":
        return int((element.text or "").strip())
    if tag == "real":
        return float((element.text or "").strip())
    if tag == "true":
        return True
    if tag == "false":
        return False
    if tag == "data":
        return base64.b64decode("".join((element.text or "").split()))
    raise PlistError("unknown element <%s>" % tag)


def read_plist(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        raise PlistError("not well-formed XML (%s)" % error)
    if root.tag != "plist" or len(root) != 1:
        raise PlistError("not a property list")
    try:
        return _plist_value(root[0])
    except ValueError as error:
        raise PlistError(str(error))


def numbers(text, count):
    """The numbers of "{{1,2},{3,4}}"-style text, or None unless exactly count."""
    if not isinstance(text, str) or re.search(r"[^0-9eE.+\-{}, \t]", text):
        return None
    found = re.findall(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", text)
    if len(found) != count:
        return None
    return [float(v) for v in found]


# Pictures ---------------------------------------------------------------

def png_size(path):
    """(width, height) of a PNG file, or None when it is not one."""
    try:
        with open(path, "rb") as data:
            head = data.read(24)
    except OSError:
        return None
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def png_bytes_size(blob):
    if len(blob) < 24 or blob[:8] != b"\x89PNG\r\n\x1a\n" or blob[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", blob[16:24])


class Assets:
    """What the folder holds, loaded once and shared by the checks."""

    def __init__(self, root, report):
        self.root = root
        self.report = report
        self.frames = {}  # frame name -> atlas
        self.atlases_read = set()

    def path(self, name):
        return os.path.join(self.root, name)

    def exists(self, name):
        return os.path.isfile(self.path(name))

    def picture_exists(self, name):
        """A picture name is a sprite frame when an atlas has it, else a file."""
        return name in self.frames or (self.exists(name) and png_size(self.path(name)) is not None)


# Atlases ----------------------------------------------------------------

def check_atlas(assets, name):
    report = assets.report
    if name in assets.atlases_read:
        return
    assets.atlases_read.add(name)
    try:
        plist = read_plist(assets.path(name))
    except (OSError, PlistError) as error:
        report.problem(name, "cannot be read: %s" % error)
        return
    frames = plist.get("frames") if isinstance(plist, dict) else None
    if not isinstance(frames, dict):
        report.problem(name, 'no "frames" dictionary')
        return
    metadata = plist.get("metadata", {})
    if not isinstance(metadata, dict):
        metadata = {}
    page = metadata.get("textureFileName") or metadata.get("realTextureFileName")
    folder = os.path.dirname(name)
    page = os.path.join(folder, page).replace(os.sep, "/") if page else os.path.splitext(name)[0] + ".png"
    size = png_size(assets.path(page))
    if size is None:
        report.problem(name, "page %s is missing or not a PNG" % page)
        return
    declared = numbers(metadata.get("size", ""), 2)
    if declared and (int(declared[0]), int(declared[1])) != size:
        report.problem(name, "metadata size {%d,%d} but page %s is %dx%d"
                       % (declared[0], declared[1], page, size[0], size[1]))
    rects = []
    for frame_name, entry in frames.items():
        where = "%s: frame %s" % (name, frame_name)
        rect = _frame_rect(entry)
        if rect is None:
            report.problem(where, "has no readable position and size")
            continue
        x, y, w, h, rotated, source = rect
        if rotated:
            w, h = h, w
        if x < 0 or y < 0 or w < 0 or h < 0 or x + w > size[0] or y + h > size[1]:
            report.problem(where, "lies outside the %dx%d page" % size)
        if source is not None and (w > source[0] + 0.5 and not rotated):
            report.problem(where, "is wider than its source size")
        if frame_name in assets.frames and assets.frames[frame_name] != name:
            report.problem(where, "is also in %s" % assets.frames[frame_name])
        assets.frames[frame_name] = name
        rects.append((x, y, w, h, frame_name))
    _check_overlaps(report, name, rects)
    report.count("atlases")
    report.count("frames", len(frames))


def _frame_rect(entry):
    if not isinstance(entry, dict):
        return None
    for key, source_key, rotated_key in (("frame", "sourceSize", "rotated"),
                                         ("textureRect", "spriteSourceSize", "textureRotated")):
        if key in entry:
            rect = numbers(entry[key], 4)
            if rect is None:
                return None
            source = numbers(entry.get(source_key, ""), 2)
            return rect[0], rect[1], rect[2], rect[3], bool(entry.get(rotated_key, False)), source
    if all(k in entry for k in ("x", "y", "width", "height")):
        try:
            return (float(entry["x"]), float(entry["y"]), float(entry["width"]),
                    float(entry["height"]), False, None)
        except (TypeError, ValueError):
            return None
    return None


def _check_overlaps(report, name, rects):
    # Sweep along x so that large atlases stay fast.
    rects = sorted(rects)
    active = []
    for x, y, w, h, frame in rects:
        active = [r for r in active if r[0] + r[2] > x]
        for ax, ay, aw, ah, other in active:
            if x < ax + aw and ax < x + w and y < ay + ah and ay < y + h and w > 0 and h > 0:
                report.problem(name, "frames %s and %s overlap" % (other, frame))
        active.append((x, y, w, h, frame))


# Bitmap fonts -----------------------------------------------------------

def check_font(assets, name, chars=""):
    report = assets.report
    try:
        with open(assets.path(name), encoding="utf-8") as data:
            lines = data.read().splitlines()
    except (OSError, UnicodeDecodeError) as error:
        report.problem(name, "cannot be read: %s" % error)
        return
    pages = {}
    glyphs = {}
    common = False
    for number, line in enumerate(lines, 1):
        tag, _, rest = line.partition(" ")
        pairs = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', rest))
        where = "%s:%d" % (name, number)
        try:
            if tag == "common":
                common = True
                if int(pairs.get("lineHeight", "0")) <= 0:
                    report.problem(where, "lineHeight must be above 0")
            elif tag == "page":
                pages[int(pairs["id"])] = pairs["file"].strip('"')
            elif tag == "char":
                glyph = {k: int(pairs[k]) for k in ("id", "x", "y", "width", "height")}
                glyph["page"] = int(pairs.get("page", "0"))
                glyphs[glyph["id"]] = glyph
        except (KeyError, ValueError):
            report.problem(where, "a %s line with a missing or bad value" % tag)
    if not common:
        report.problem(name, 'no "common" line')
    sizes = {}
    for page_id, page_file in pages.items():
        page = os.path.join(os.path.dirname(name), page_file).replace(os.sep, "/")
        sizes[page_id] = png_size(assets.path(page))
        if sizes[page_id] is None:
            report.problem(name, "page %s is missing or not a PNG" % page)
    for glyph in glyphs.values():
        size = sizes.get(glyph["page"])
        if glyph["page"] not in pages:
            report.problem(name, "char %d is on page %d, which is not listed" % (glyph["id"], glyph["page"]))
        elif size and (glyph["x"] + glyph["width"] > size[0] or glyph["y"] + glyph["height"] > size[1]):
            report.problem(name, "char %d lies outside its page" % glyph["id"])
    wanted = chars.replace("\\d", "0123456789")
    missing = sorted({c for c in wanted if ord(c) not in glyphs})
    if missing:
        report.problem(name, "has no glyph for %s" % " ".join(repr(c) for c in missing))
    report.count("fonts")


# Particles, shader, sounds, TrueType -----------------------------------

PARTICLE_KEYS = ["maxParticles", "duration", "emitterType", "particleLifespan", "startParticleSize",
                 "finishParticleSize", "angle", "speed"]


def check_particle(assets, name):
    report = assets.report
    try:
        plist = read_plist(assets.path(name))
    except (OSError, PlistError) as error:
        report.problem(name, "cannot be read: %s" % error)
        return
    if not isinstance(plist, dict):
        report.problem(name, "is not a dictionary")
        return
    for key in PARTICLE_KEYS:
        if not isinstance(plist.get(key), (int, float)) or isinstance(plist.get(key), bool):
            report.problem(name, 'needs a number "%s"' % key)
    if isinstance(plist.get("maxParticles"), int) and not 0 < plist["maxParticles"] <= 2000:
        report.problem(name, "maxParticles %d is not within 1 to 2000" % plist["maxParticles"])
    texture = plist.get("textureFileName", "")
    texture_path = os.path.join(os.path.dirname(name), texture).replace(os.sep, "/") if texture else ""
    has_file = bool(texture) and png_size(assets.path(texture_path)) is not None
    has_data = False
    data = plist.get("textureImageData")
    if isinstance(data, str) and data:
        try:
            blob = base64.b64decode(data)
            if blob[:2] == b"\x1f\x8b":
                blob = gzip.decompress(blob)
            has_data = png_bytes_size(blob) is not None
        except (ValueError, OSError, EOFError):
            report.problem(name, "textureImageData does not decode")
    if not has_file and not has_data:
        report.problem(name, "texture %s is missing and no picture is embedded" % (texture or "(none)"))
    report.count("particle systems")


def check_shader(assets, name, uniforms):
    report = assets.report
    try:
        with open(assets.path(name), encoding="utf-8") as data:
            source = data.read()
    except (OSError, UnicodeDecodeError) as error:
        report.problem(name, "cannot be read: %s" % error)
        return
    if not re.search(r"\bvoid\s+main\s*\(", source):
        report.problem(name, "has no main()")
    if "#version" in source:
        report.problem(name, "must not carry a #version line (the renderer adds one)")
    for uniform in uniforms:
        if not re.search(r"\buniform\s+\w+\s+%s\s*;" % re.escape(uniform), source):
            report.problem(name, 'declares no uniform "%s"' % uniform)
    report.count("shaders")


def check_sound(assets, name):
    report = assets.report
    try:
        with open(assets.path(name), "rb") as data:
            head = data.read(4)
            data.seek(0, 2)
            length = data.tell()
    except OSError:
        report.problem(name, "is missing")
        return
    if name.endswith(".ogg"):
        ok = head == b"OggS"
    elif name.endswith(".mp3"):
        ok = head[:3] == b"ID3" or (len(head) >= 2 and head[0] == 0xFF and head[1] & 0xE0 == 0xE0)
    else:
        ok = head[:4] == b"RIFF"
    if not ok or length < 64:
        report.problem(name, "is not a playable %s file" % os.path.splitext(name)[1])
    report.count("sounds")


def check_ttf(assets, name):
    try:
        with open(assets.path(name), "rb") as data:
            head = data.read(4)
    except OSError:
        assets.report.problem(name, "is missing")
        return
    if head not in (b"\x00\x01\x00\x00", b"OTTO", b"true", b"ttcf"):
        assets.report.problem(name, "is not a TrueType font")
    assets.report.count("TrueType fonts")


# Scene files ------------------------------------------------------------

KINDS = ["node", "layer", "colorLayer", "sprite", "bitmapLabel", "textLabel", "button", "checkBox",
         "imageView", "text", "loadingBar", "scrollView", "progressTimer", "clippingNode",
         "particles", "sceneFile"]
IMAGE_KINDS = {"sprite", "imageView", "loadingBar", "progressTimer", "button", "checkBox"}
TEXT_KINDS = {"bitmapLabel", "textLabel", "text"}
ALL = set(KINDS)
PROPERTY_KINDS = {
    "name": ALL, "tag": ALL, "position": ALL, "anchor": ALL, "size": ALL, "scale": ALL,
    "rotation": ALL, "opacity": ALL, "color": ALL, "visible": ALL, "z": ALL, "userData": ALL,
    "cascadeOpacity": ALL, "cascadeColor": ALL,
    "image": IMAGE_KINDS, "imagePressed": {"button"}, "imageDisabled": {"button"},
    "imageSelected": {"checkBox"}, "flipX": {"sprite"}, "flipY": {"sprite"},
    "scale9": {"imageView", "button"}, "capInsets": {"imageView", "button"},
    "text": TEXT_KINDS, "title": {"button"}, "font": TEXT_KINDS | {"button"},
    "fontSize": {"textLabel", "text", "button"}, "hAlign": TEXT_KINDS, "vAlign": TEXT_KINDS,
    "dimensions": TEXT_KINDS, "titleColor": {"button"}, "enabled": {"button", "checkBox"},
    "selected": {"checkBox"}, "percent": {"loadingBar", "progressTimer"},
    "direction": {"loadingBar", "scrollView"}, "innerSize": {"scrollView"},
    "bounce": {"scrollView"}, "inertia": {"scrollView"}, "clipping": {"scrollView"},
    "type": {"progressTimer"}, "midpoint": {"progressTimer"}, "barChangeRate": {"progressTimer"},
    "reverse": {"progressTimer"}, "stencil": {"clippingNode"}, "alphaThreshold": {"clippingNode"},
    "inverted": {"clippingNode"}, "file": {"particles", "sceneFile"}, "autoRemove": {"particles"},
}
PROPERTIES = ["position", "scale", "rotation", "opacity", "color", "visible", "frame"]
EASES = ["linear", "constant"] + [
    "%s%s" % (family, mode) for family in ("sine", "quad", "cubic", "quart", "quint", "expo", "circ",
                                           "elastic", "back", "bounce")
    for mode in ("In", "Out", "InOut")]
MAX_DEPTH = 64


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _is_pair(v):
    return isinstance(v, list) and len(v) == 2 and all(_is_number(x) for x in v)


def _is_color(v):
    if isinstance(v, str):
        return re.fullmatch(r"#[0-9a-fA-F]{6}", v) is not None
    return isinstance(v, list) and len(v) == 3 and all(isinstance(x, int) and 0 <= x <= 255 for x in v)


class SceneFile:
    def __init__(self, name, top):
        self.name = name
        self.top = top
        self.root = top.get("root")

    def find(self, path):
        """The node at a '/'-separated path of names below the root; first match wins."""
        node = self.root
        if path == "":
            return node
        for part in path.split("/"):
            node = next((c for c in node.get("children", []) if isinstance(c, dict)
                         and c.get("name") == part), None)
            if node is None:
                return None
        return node

    def animations(self):
        timeline = self.top.get("timeline") or {}
        return {a.get("name"): a for a in timeline.get("animations", []) if isinstance(a, dict)}


def read_scene(assets, name):
    """A SceneFile, or None after reporting why the file cannot be used."""
    report = assets.report
    try:
        with open(assets.path(name), encoding="utf-8") as data:
            top = json.load(data)
    except OSError:
        report.problem(name, "is missing")
        return None
    except (ValueError, UnicodeDecodeError) as error:
        report.problem(name, "is not valid JSON (%s)" % error)
        return None
    if not isinstance(top, dict):
        report.problem(name, "must hold one object")
        return None
    if "version" in top and top["version"] != 1:
        report.problem(name, '"version" must be 1')
    for key in top:
        if key not in ("version", "root", "timeline"):
            report.problem(name, '"%s" is not read' % key)
    if not isinstance(top.get("root"), dict):
        report.problem(name, 'no "root" node')
        return None
    scene = SceneFile(name, top)
    before = len(report.problems)
    _check_node(assets, scene, scene.root, scene.root.get("name") or "(root)", 1)
    if isinstance(top.get("timeline"), dict):
        _check_timeline(assets, scene, top["timeline"])
    elif "timeline" in top:
        report.problem(name, '"timeline" must be an object')
    report.count("scene files")
    return scene if len(report.problems) == before else None


def _check_node(assets, scene, node, path, depth):
    report = assets.report
    where = "%s: %s" % (scene.name, path)
    if depth > MAX_DEPTH:
        report.problem(where, "nodes nested too deeply")
        return
    kind = node.get("kind", "node")
    if kind not in KINDS:
        report.problem(where, 'unknown kind "%s"' % kind)
        return
    for key, value in node.items():
        if key in ("kind", "children"):
            continue
        if key not in PROPERTY_KINDS or kind not in PROPERTY_KINDS[key]:
            report.problem(where, '"%s" is not read for a %s' % (key, kind))
            continue
        if key in ("position", "anchor", "size", "innerSize", "dimensions", "midpoint",
                   "barChangeRate") and not _is_pair(value):
            report.problem(where, '"%s" must be [x, y]' % key)
        elif key == "scale" and not (_is_number(value) or _is_pair(value)):
            report.problem(where, '"scale" must be a number or [x, y]')
        elif key in ("color", "titleColor") and not _is_color(value):
            report.problem(where, '"%s" must be "#rrggbb" or [r, g, b]' % key)
        elif key == "opacity" and not (_is_number(value) and 0 <= value <= 255):
            report.problem(where, '"opacity" must be 0 to 255')
        elif key == "percent" and not (_is_number(value) and 0 <= value <= 100):
            report.problem(where, '"percent" must be 0 to 100')
    for key in ("image", "imagePressed", "imageDisabled", "imageSelected"):
        if node.get(key) and not assets.picture_exists(node[key]):
            report.problem(where, 'picture "%s" is neither an atlas frame nor an image file' % node[key])
    if kind == "sprite" and not node.get("image"):
        report.problem(where, 'a sprite needs "image"')
    font = node.get("font")
    if kind == "bitmapLabel":
        if not font:
            report.problem(where, 'a bitmapLabel needs "font"')
        elif not assets.exists(font):
            report.problem(where, 'font "%s" is missing' % font)
    elif font and font.endswith((".ttf", ".ttc", ".otf")) and not assets.exists(font):
        report.problem(where, 'font "%s" is missing' % font)
    if kind in ("particles", "sceneFile"):
        file = node.get("file")
        if not file:
            report.problem(where, 'a %s needs "file"' % kind)
        elif not assets.exists(file):
            report.problem(where, 'file "%s" is missing' % file)
        elif file == scene.name:
            report.problem(where, "includes its own file")
    children = node.get("children", [])
    if not isinstance(children, list):
        report.problem(where, '"children" must be an array of nodes')
        return
    if kind == "sceneFile" and children:
        report.problem(where, "a sceneFile takes its children from its file")
    for i, child in enumerate(children):
        if not isinstance(child, dict):
            report.problem(where, "child %d is not a node" % i)
            continue
        _check_node(assets, scene, child, "%s/%s" % (path, child.get("name") or "[%d]" % i), depth + 1)
    if isinstance(node.get("stencil"), dict):
        _check_node(assets, scene, node["stencil"], path + "/(stencil)", depth + 1)


def _check_timeline(assets, scene, timeline):
    report = assets.report
    where = "%s: timeline" % scene.name
    last = 0
    rate = timeline.get("frameRate", 60)
    if not (isinstance(rate, int) and 1 <= rate <= 240):
        report.problem(where, '"frameRate" must be a whole number from 1 to 240')
    names = set()
    for i, animation in enumerate(timeline.get("animations", [])):
        if not (isinstance(animation, dict) and isinstance(animation.get("name"), str)
                and isinstance(animation.get("start"), int) and isinstance(animation.get("end"), int)):
            report.problem(where, 'animation %d needs "name", "start" and "end"' % i)
            continue
        if animation["end"] < animation["start"] or animation["start"] < 0:
            report.problem(where, 'animation "%s" ends before it starts' % animation["name"])
        if animation["name"] in names:
            report.problem(where, 'a second animation named "%s"' % animation["name"])
        names.add(animation["name"])
        last = max(last, animation["end"])
    for i, track in enumerate(timeline.get("tracks", [])):
        last = max(last, _check_track(assets, scene, track, "%s/tracks[%d]" % (where, i)))
    for i, event in enumerate(timeline.get("events", [])):
        if not (isinstance(event, dict) and isinstance(event.get("frame"), int)
                and isinstance(event.get("name"), str) and event["name"]):
            report.problem(where, 'event %d needs "frame" and "name"' % i)
            continue
        last = max(last, event["frame"])
    duration = timeline.get("duration")
    if duration is not None and (not isinstance(duration, int) or duration < last):
        report.problem(where, '"duration" %r is shorter than frame %d, which is used' % (duration, last))
    for key in timeline:
        if key not in ("frameRate", "duration", "animations", "tracks", "events"):
            report.problem(where, '"%s" is not read' % key)


def _check_track(assets, scene, track, where):
    report = assets.report
    if not (isinstance(track, dict) and "node" in track and "property" in track and "keys" in track):
        report.problem(where, 'a track needs "node", "property" and "keys"')
        return 0
    target = scene.find(track["node"]) if isinstance(track["node"], str) else None
    if target is None:
        report.problem(where, 'names no node of the file ("%s")' % track["node"])
        return 0
    prop = track["property"]
    if prop not in PROPERTIES:
        report.problem(where, 'is no animated property ("%s")' % prop)
        return 0
    if prop == "frame" and target.get("kind") not in ("sprite", "imageView"):
        report.problem(where, '"frame" animates only a sprite or an imageView')
    keys = track["keys"]
    if not isinstance(keys, list) or not keys:
        report.problem(where, '"keys" must be a non-empty array')
        return 0
    previous = -1
    for i, key in enumerate(keys):
        at = "%s/keys[%d]" % (where, i)
        if not isinstance(key, dict) or not isinstance(key.get("frame"), int) or "value" not in key:
            report.problem(at, 'a key frame needs a whole "frame" and a "value"')
            continue
        if key["frame"] <= previous:
            report.problem(at, "must be later than the key before")
        previous = key["frame"]
        value = key["value"]
        good = {"position": _is_pair(value), "scale": _is_number(value) or _is_pair(value),
                "rotation": _is_number(value), "opacity": _is_number(value) and 0 <= value <= 255,
                "color": _is_color(value), "visible": isinstance(value, bool),
                "frame": isinstance(value, str) and value != ""}[prop]
        if not good:
            report.problem(at, "a bad %s value %r" % (prop, value))
        elif prop == "frame" and not assets.picture_exists(value):
            report.problem(at, 'picture "%s" is neither an atlas frame nor an image file' % value)
        if "ease" in key and key["ease"] not in EASES:
            report.problem(at, 'is no easing curve ("%s")' % key["ease"])
    return max(previous, 0)


def check_scene_requirements(assets, scene, options):
    report = assets.report
    timeline = scene.top.get("timeline") or {}
    for option in options:
        key, _, value = option.partition("=")
        if key == "node":
            path, _, kinds = value.partition(":")
            node = scene.find(path)
            if node is None:
                report.problem(scene.name, 'has no node "%s"' % path)
            elif kinds and node.get("kind", "node") not in kinds.split("|"):
                report.problem(scene.name, 'node "%s" is a %s, not a %s'
                               % (path, node.get("kind", "node"), " or ".join(kinds.split("|"))))
        elif key == "anim":
            for name in value.split(","):
                if name not in scene.animations():
                    report.problem(scene.name, 'has no animation "%s"' % name)
        elif key == "timeline":
            if not timeline.get("tracks"):
                report.problem(scene.name, "animates nothing")
        elif key == "maxseconds":
            frames = _timeline_length(timeline)
            rate = timeline.get("frameRate", 60)
            if isinstance(rate, int) and rate > 0 and frames / float(rate) > float(value) + 1e-6:
                report.problem(scene.name, "runs %.2f s, longer than the %s s it is shown for"
                               % (frames / float(rate), value))


def _timeline_length(timeline):
    last = 0
    for track in timeline.get("tracks", []):
        for key in track.get("keys", []):
            if isinstance(key, dict) and isinstance(key.get("frame"), int):
                last = max(last, key["frame"])
    for animation in timeline.get("animations", []):
        if isinstance(animation, dict) and isinstance(animation.get("end"), int):
            last = max(last, animation["end"])
    if isinstance(timeline.get("duration"), int):
        last = max(last, timeline["duration"])
    return last


# Driver -----------------------------------------------------------------

def expand(name):
    m = re.search(r"\{(\d+)\.\.(\d+)\}", name)
    if not m:
        return [name]
    out = []
    for i in range(int(m.group(1)), int(m.group(2)) + 1):
        out += expand(name[:m.start()] + str(i) + name[m.end():])
    return out


def read_required(path=REQUIRED):
    entries = []
    with open(path, encoding="utf-8") as data:
        for number, line in enumerate(data, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            if len(parts) < 2:
                raise ValueError("%s:%d: \"KIND NAME [OPTION...]\" expected" % (path, number))
            for name in expand(parts[1]):
                entries.append((parts[0], name, parts[2:]))
    return entries


def check(root, required=None):
    """Checks the asset folder; returns the Report."""
    report = Report()
    assets = Assets(root, report)
    entries = read_required() if required is None else required
    # Atlases first: frames found in them count as pictures everywhere else.
    for kind, name, options in entries:
        if kind == "atlas":
            check_atlas(assets, name)
    for plist in _files(root, "images", ".plist"):
        check_atlas(assets, plist)
    scenes = {}
    for name in _files(root, "", ".csb"):
        scenes[name] = read_scene(assets, name)
    for kind, name, options in entries:
        opts = dict(o.partition("=")[::2] for o in options)
        if kind == "atlas":
            continue
        elif kind == "frame":
            if name not in assets.frames:
                report.problem(name, "is in no atlas")
        elif kind == "image":
            if png_size(assets.path(name)) is None:
                report.problem(name, "is missing or not a PNG")
        elif kind == "font":
            check_font(assets, name, opts.get("chars", ""))
        elif kind == "ttf":
            check_ttf(assets, name)
        elif kind == "sound":
            check_sound(assets, name)
        elif kind == "particle":
            check_particle(assets, name)
        elif kind == "shader":
            check_shader(assets, name, [u for u in opts.get("uniforms", "").split(",") if u])
        elif kind == "scene":
            if name not in scenes:
                report.problem(name, "is missing")
            elif scenes[name] is not None:
                check_scene_requirements(assets, scenes[name], options)
        else:
            report.problem("required.txt", 'unknown kind "%s"' % kind)
    for plist in _files(root, "effects/particle", ".plist"):
        if not any(name == plist for kind, name, _ in entries):
            check_particle(assets, plist)
    return report


def _files(root, folder, suffix):
    found = []
    base = os.path.join(root, folder)
    for top, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(suffix):
                found.append(os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/"))
    return found
