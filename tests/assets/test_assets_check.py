"""Tests of sugarloom-assets check: a small asset folder that passes, and one
fault at a time put into it, each of which must be reported by name."""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECKER_DIR = os.path.join(ROOT, "tools", "assets-check")
sys.path.insert(0, CHECKER_DIR)

import assets_check  # noqa: E402


def png(width, height):
    """A transparent RGBA PNG, written with the standard library alone."""
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    rows = b"".join(b"\x00" + b"\x00\x00\x00\x00" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def atlas_plist(frames, page="atlas.png", size=(64, 64)):
    body = []
    for name, (x, y, w, h) in frames.items():
        body.append("<key>%s</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string>"
                    "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                    "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>"
                    "<key>sourceSize</key><string>{%d,%d}</string></dict>" % (name, x, y, w, h, w, h, w, h))
    return ('<?xml version="1.0"?><plist version="1.0"><dict><key>frames</key><dict>%s</dict>'
            '<key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>'
            '<string>{%d,%d}</string><key>textureFileName</key><string>%s</string></dict></dict></plist>'
            % ("".join(body), size[0], size[1], page))


FONT = """info face="Test" size=16
common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1
page id=0 file="font.png"
chars count=3
char id=48 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0
char id=49 x=10 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0
char id=50 x=20 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0
"""

PARTICLE = """<?xml version="1.0"?><plist version="1.0"><dict>
<key>maxParticles</key><integer>10</integer><key>duration</key><real>-1</real>
<key>emitterType</key><integer>0</integer><key>particleLifespan</key><real>1</real>
<key>startParticleSize</key><real>8</real><key>finishParticleSize</key><real>2</real>
<key>angle</key><real>90</real><key>speed</key><real>10</real>
<key>textureFileName</key><string>dot.png</string></dict></plist>"""

SHADER = """uniform vec2 resolution;
uniform float blurRadius;
void main() { gl_FragColor = vec4(1.0); }
"""


def scene():
    return {
        "version": 1,
        "root": {"kind": "node", "name": "top", "children": [
            {"kind": "sprite", "name": "img", "image": "images/a.png"},
            {"kind": "bitmapLabel", "name": "txt", "text": "12", "font": "fonts/f.fnt"},
        ]},
        "timeline": {"frameRate": 60, "animations": [{"name": "pop", "start": 0, "end": 30}],
                     "tracks": [{"node": "img", "property": "scale",
                                 "keys": [{"frame": 0, "value": 1}, {"frame": 30, "value": 2, "ease": "sineOut"}]},
                                {"node": "img", "property": "frame",
                                 "keys": [{"frame": 0, "value": "images/b.png"}]}]},
    }


REQUIRED = [
    ("atlas", "images/atlas.plist", []),
    ("frame", "images/a.png", []),
    ("font", "fonts/f.fnt", ["chars=012"]),
    ("sound", "sounds/click.mp3", []),
    ("sound", "sounds/music.ogg", []),
    ("particle", "effects/particle/p.plist", []),
    ("shader", "effects/blur.fsh", ["uniforms=resolution,blurRadius"]),
    ("scene", "effects/pop.csb", ["node=img:sprite", "node=txt:bitmapLabel", "anim=pop", "timeline",
                                  "maxseconds=1.0"]),
]


class Fixture:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="assets-check-")
        self.write("images/atlas.plist", atlas_plist({"images/a.png": (0, 0, 16, 16),
                                                      "images/b.png": (20, 0, 16, 16)}))
        self.write_bytes("images/atlas.png", png(64, 64))
        self.write("fonts/f.fnt", FONT)
        self.write_bytes("fonts/font.png", png(64, 64))
        self.write_bytes("sounds/click.mp3", b"ID3\x03" + b"\x00" * 200)
        self.write_bytes("sounds/music.ogg", b"OggS" + b"\x00" * 200)
        self.write("effects/particle/p.plist", PARTICLE)
        self.write_bytes("effects/particle/dot.png", png(4, 4))
        self.write("effects/blur.fsh", SHADER)
        self.write_scene(scene())

    def write(self, name, text):
        self.write_bytes(name, text.encode("utf-8"))

    def write_bytes(self, name, data):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)

    def write_scene(self, doc, name="effects/pop.csb"):
        self.write(name, json.dumps(doc))

    def remove(self, name):
        os.remove(os.path.join(self.root, name))

    def check(self):
        return assets_check.check(self.root, REQUIRED).problems

    def close(self):
        shutil.rmtree(self.root)


def edit_scene(change):
    def apply(fixture):
        doc = scene()
        change(doc)
        fixture.write_scene(doc)
    return apply


def set_track(index, **values):
    return edit_scene(lambda d: d["timeline"]["tracks"][index].update(values))


# (what is wrong, how to break the fixture, a piece of the expected message)
FAULTS = [
    ("overlapping frames",
     lambda f: f.write("images/atlas.plist", atlas_plist({"images/a.png": (0, 0, 16, 16),
                                                          "images/b.png": (8, 8, 16, 16)})),
     "frames images/a.png and images/b.png overlap"),
    ("frame past the page edge",
     lambda f: f.write("images/atlas.plist", atlas_plist({"images/a.png": (56, 0, 16, 16),
                                                          "images/b.png": (20, 0, 16, 16)})),
     "images/a.png: lies outside the 64x64 page"),
    ("page missing", lambda f: f.remove("images/atlas.png"), "page images/atlas.png is missing"),
    ("page size differs from the metadata",
     lambda f: f.write_bytes("images/atlas.png", png(32, 64)), "metadata size {64,64} but page"),
    ("atlas not XML", lambda f: f.write("images/atlas.plist", "<plist><dict>"), "images/atlas.plist: cannot be read"),
    ("required frame in no atlas",
     lambda f: f.write("images/atlas.plist", atlas_plist({"images/b.png": (20, 0, 16, 16)})),
     "images/a.png: is in no atlas"),
    ("scene not JSON", lambda f: f.write("effects/pop.csb", "{\"root\": "), "effects/pop.csb: is not valid JSON"),
    ("scene without root", lambda f: f.write("effects/pop.csb", "{\"version\": 1}"), 'no "root" node'),
    ("scene picture missing", edit_scene(lambda d: d["root"]["children"][0].update(image="images/zz.png")),
     'picture "images/zz.png" is neither an atlas frame nor an image file'),
    ("scene font missing", edit_scene(lambda d: d["root"]["children"][1].update(font="fonts/none.fnt")),
     'font "fonts/none.fnt" is missing'),
    ("unknown node kind", edit_scene(lambda d: d["root"]["children"][0].update(kind="sprit")),
     'unknown kind "sprit"'),
    ("key a kind does not read", edit_scene(lambda d: d["root"]["children"][1].update(percent=50)),
     '"percent" is not read for a bitmapLabel'),
    ("track on a missing node", set_track(0, node="nothing"), 'names no node of the file ("nothing")'),
    ("keys out of order", set_track(0, keys=[{"frame": 10, "value": 1}, {"frame": 5, "value": 2}]),
     "must be later than the key before"),
    ("unknown easing", set_track(0, keys=[{"frame": 0, "value": 1, "ease": "wobble"}]),
     'is no easing curve ("wobble")'),
    ("animated picture missing", set_track(1, keys=[{"frame": 0, "value": "images/zz.png"}]),
     'picture "images/zz.png"'),
    ("required animation missing", edit_scene(lambda d: d["timeline"]["animations"][0].update(name="other")),
     'has no animation "pop"'),
    ("required node missing", edit_scene(lambda d: d["root"]["children"][1].update(name="label")),
     'has no node "txt"'),
    ("required node of the wrong kind",
     edit_scene(lambda d: d["root"]["children"][1].update(kind="textLabel")),
     'node "txt" is a textLabel, not a bitmapLabel'),
    ("effect longer than it is shown", set_track(0, keys=[{"frame": 0, "value": 1}, {"frame": 90, "value": 2}]),
     "runs 1.50 s, longer than the 1.0 s"),
    ("duration shorter than the keys", edit_scene(lambda d: d["timeline"].update(duration=10)),
     'is shorter than frame 30'),
    ("scene file missing", lambda f: f.remove("effects/pop.csb"), "effects/pop.csb: is missing"),
    ("font glyph missing", lambda f: f.write("fonts/f.fnt", FONT.replace("char id=50", "char id=51")),
     "has no glyph for '2'"),
    ("font glyph past its page", lambda f: f.write("fonts/f.fnt", FONT.replace("x=20 y=0", "x=60 y=0")),
     "char 50 lies outside its page"),
    ("font page missing", lambda f: f.remove("fonts/font.png"), "page fonts/font.png is missing"),
    ("particle texture missing", lambda f: f.remove("effects/particle/dot.png"),
     "texture dot.png is missing and no picture is embedded"),
    ("particle without a count", lambda f: f.write("effects/particle/p.plist", PARTICLE.replace("maxParticles", "max")),
     'needs a number "maxParticles"'),
    ("shader uniform missing", lambda f: f.write("effects/blur.fsh", SHADER.replace("blurRadius", "radius")),
     'declares no uniform "blurRadius"'),
    ("shader with its own version line", lambda f: f.write("effects/blur.fsh", "#version 100\n" + SHADER),
     "must not carry a #version line"),
    ("sound that is not MP3", lambda f: f.write_bytes("sounds/click.mp3", b"RIFF" + b"\x00" * 200),
     "sounds/click.mp3: is not a playable .mp3 file"),
    ("sound missing", lambda f: f.remove("sounds/music.ogg"), "sounds/music.ogg: is missing"),
]


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.fixture = Fixture()

    def tearDown(self):
        self.fixture.close()

    def test_healthy_fixture_passes(self):
        self.assertEqual(self.fixture.check(), [])

    def test_each_fault_is_reported_by_name(self):
        for what, breakit, expected in FAULTS:
            with self.subTest(what):
                fixture = Fixture()
                try:
                    breakit(fixture)
                    problems = fixture.check()
                    self.assertTrue(any(expected in p for p in problems),
                                    "expected a problem containing %r, got %r" % (expected, problems))
                finally:
                    fixture.close()

    def test_picture_file_counts_when_no_atlas_has_it(self):
        self.fixture.write_bytes("images/loose.png", png(8, 8))
        self.fixture.write_scene(edit_doc(lambda d: d["root"]["children"][0].update(image="images/loose.png")))
        self.assertEqual(self.fixture.check(), [])

    def test_a_frame_in_two_atlases_is_reported(self):
        self.fixture.write("images/other.plist", atlas_plist({"images/a.png": (0, 0, 8, 8)}, "other.png"))
        self.fixture.write_bytes("images/other.png", png(64, 64))
        problems = self.fixture.check()
        self.assertTrue(any("is also in" in p for p in problems), problems)

    def test_name_ranges_expand(self):
        self.assertEqual(assets_check.expand("a_{1..3}.png"), ["a_1.png", "a_2.png", "a_3.png"])
        self.assertEqual(assets_check.expand("x{1..2}_{5..6}"), ["x1_5", "x1_6", "x2_5", "x2_6"])
        self.assertEqual(assets_check.expand("plain.png"), ["plain.png"])

    def test_shipped_table_reads(self):
        entries = assets_check.read_required()
        names = {name for _, name, _ in entries}
        self.assertIn("images/candy/simple_6.png", names)
        self.assertIn("sounds/clear_lev8.mp3", names)
        self.assertIn("effects/convto_diagonal_6.csb", names)


def edit_doc(change):
    doc = scene()
    change(doc)
    return doc


class CommandTest(unittest.TestCase):
    def run_checker(self, *args):
        return subprocess.run([sys.executable, os.path.join(CHECKER_DIR, "sugarloom-assets")] + list(args),
                              capture_output=True, text=True)

    def test_usage_error_exits_2(self):
        self.assertEqual(self.run_checker("inspect").returncode, 2)

    def test_missing_folder_exits_1(self):
        result = self.run_checker("check", os.path.join(tempfile.gettempdir(), "no-such-assets-folder"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("is not a folder", result.stderr)

    def test_incomplete_folder_lists_problems_and_exits_1(self):
        fixture = Fixture()
        try:
            result = self.run_checker("check", fixture.root)
            self.assertEqual(result.returncode, 1)
            # The fixture lacks the game's own names, which are listed one per line.
            self.assertIn("images/candy/simple_1.png: is in no atlas", result.stdout)
            self.assertIn("problem(s)", result.stdout)
        finally:
            fixture.close()


if __name__ == "__main__":
    unittest.main()
