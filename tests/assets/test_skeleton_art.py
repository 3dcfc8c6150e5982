"""Tests of the mascot's skeleton: its "start" animation loops without a
jump, and everything it names is in the skeleton."""

import os
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))

import skeleton_art  # noqa: E402


def value(key):
    return key.get("angle", key.get("color", (key.get("x"), key.get("y"))))


class SkeletonArtTest(unittest.TestCase):
    def setUp(self):
        self.skeleton = skeleton_art.skeleton()
        self.start = self.skeleton["animations"]["start"]

    def timelines(self):
        for group in ("bones", "slots"):
            for target, kinds in self.start[group].items():
                for kind, keys in kinds.items():
                    yield group, target, kind, keys

    def test_every_timeline_ends_the_loop_where_it_began(self):
        # The loop wraps from its last key to its first: a difference would
        # show as a jump once every loop.
        for group, target, kind, keys in self.timelines():
            with self.subTest(target=target, kind=kind):
                self.assertEqual(keys[0]["time"], 0)
                self.assertAlmostEqual(keys[-1]["time"], skeleton_art.LOOP)
                self.assertEqual(value(keys[0]), value(keys[-1]))

    def test_timelines_name_bones_and_slots_of_the_skeleton(self):
        bones = {b["name"] for b in self.skeleton["bones"]}
        slots = {s["name"] for s in self.skeleton["slots"]}
        for group, target, _, _ in self.timelines():
            self.assertIn(target, bones if group == "bones" else slots)
        # Parents come first, as the reader requires.
        seen = set()
        for bone in self.skeleton["bones"]:
            if "parent" in bone:
                self.assertIn(bone["parent"], seen, bone["name"])
            seen.add(bone["name"])
        # Every slot's attachment is a part that is drawn.
        parts = {p.name for p in skeleton_art.PARTS}
        for slot in self.skeleton["slots"]:
            self.assertIn(slot["attachment"], parts)


if __name__ == "__main__":
    unittest.main()
