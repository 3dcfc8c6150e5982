"""Tests of the scene-file builder: animations of one file never bleed into
each other, and the files it writes are the committed ones' shape."""

import os
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))

import scenes  # noqa: E402


def keys_of(data, node, prop):
    for track in data["tracks"]:
        if track["node"] == node and track["property"] == prop:
            return {k["frame"]: k["value"] for k in track["keys"]}
    return None


class TimelineTest(unittest.TestCase):
    def test_node_holds_its_rest_value_in_ranges_it_does_not_animate(self):
        tl = scenes.Timeline()
        tl.show("spark", 2, 8)
        tl.keys("spark", "scale", [(2, 0.5), (8, 2.0)], rest=0.5)
        tl.animation("first", 0, 10)
        tl.animation("second", 20, 30)
        data = tl.data()
        visible = keys_of(data, "spark", "visible")
        scale = keys_of(data, "spark", "scale")
        self.assertEqual(visible[0], False)   # hidden until it is shown
        self.assertEqual(visible[20], False)  # and all through the other range
        self.assertEqual(visible[30], False)
        self.assertEqual(scale[20], 0.5)
        self.assertEqual(scale[30], 0.5)
        self.assertEqual(data["duration"], 30)

    def test_node_shown_later_is_at_rest_from_the_first_frame(self):
        # A file played as a whole (no named animations): a spark shown at
        # frame 12 must not show before it.
        tl = scenes.Timeline()
        tl.show("spark", 12, 20)
        data = tl.data()
        self.assertEqual(keys_of(data, "spark", "visible"), {0: False, 12: True, 20: False})

    def test_keys_are_in_rising_frame_order(self):
        tl = scenes.Timeline()
        tl.keys("a", "opacity", [(10, 0), (0, 255), (5, 128)])
        frames = [k["frame"] for k in tl.data()["tracks"][0]["keys"]]
        self.assertEqual(frames, sorted(frames))


class CatalogueTest(unittest.TestCase):
    def test_every_animation_starts_with_each_switched_node_keyed(self):
        # A node switched on in one animation must be switched at the start of
        # every animation, or it would show up wherever the last one left it.
        for name, make in sorted(scenes.catalogue().items()):
            timeline = make().get("timeline", {})
            for animation in timeline.get("animations", []):
                for track in timeline["tracks"]:
                    if track["property"] != "visible":
                        continue
                    frames = [k["frame"] for k in track["keys"]]
                    with self.subTest(file=name, animation=animation["name"], node=track["node"]):
                        self.assertIn(animation["start"], frames)

    def test_named_nodes_the_game_looks_up(self):
        files = scenes.catalogue()
        board = files["effects/board_effect.csb"]()
        self.assertEqual([c["name"] for c in board["root"]["children"]], ["root"])
        cake = files["scene/big_cake.csb"]()
        node_1 = next(c for c in cake["root"]["children"] if c["name"] == "Node_1")
        bar = next(c for c in node_1["children"] if c["name"] == "img_lifebar")
        self.assertEqual({c["name"]: c["kind"] for c in bar["children"]},
                         {"bg": "sprite", "lifebar": "loadingBar", "lbl_life": "bitmapLabel"})

    def test_texts_from_the_string_table_are_truetype_labels(self):
        # The bitmap fonts have no Chinese glyphs: a label the game fills from
        # the string table must be a TrueType one, which falls back to the CJK font.
        localized = {"lbl_title", "lbl_content", "lbl_text", "lbl_bestscore", "lbl_music", "lbl_sound"}
        files = scenes.catalogue()
        for name in ("scene/LevelStartDlg.csb", "scene/LevelRetryDlg.csb", "scene/LevelSuccessDlg.csb",
                     "scene/LevelQuitDlg.csb", "scene/SettingsDlg.csb"):
            found = []
            stack = [files[name]()["root"]]
            while stack:
                node = stack.pop()
                stack += node.get("children", [])
                if node.get("name") in localized:
                    found.append(node["name"])
                    with self.subTest(file=name, node=node["name"]):
                        self.assertEqual((node["kind"], node["font"][-4:]), ("textLabel", ".ttf"))
            with self.subTest(file=name):
                self.assertIn("lbl_title", found)


if __name__ == "__main__":
    unittest.main()
