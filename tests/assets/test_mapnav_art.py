"""Tests of the exit and rate dialogs' scene files: the labels the game fills
from the string table can show Chinese."""

import os
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))

import mapnav_art  # noqa: E402


def nodes(root):
    stack = [root]
    while stack:
        node = stack.pop()
        stack += node.get("children", [])
        yield node


class MapNavArtTest(unittest.TestCase):
    def test_texts_from_the_string_table_are_truetype_labels(self):
        # The bitmap fonts have no Chinese: what the string table fills must
        # fall back to the CJK font, which only TrueType labels do.
        files = mapnav_art.catalogue()
        for name, localized in (("scene/ExitGameDlg.csb", {"lbl_title", "lbl_text"}),
                                ("scene/RateDlg.csb", {"lbl_title", "lbl_text", "label"})):
            found = set()
            for node in nodes(files[name]()["root"]):
                if node.get("name") in localized:
                    found.add(node["name"])
                    with self.subTest(file=name, node=node["name"]):
                        self.assertEqual((node["kind"], node["font"][-4:]), ("textLabel", ".ttf"))
            self.assertEqual(found, localized, name)


if __name__ == "__main__":
    unittest.main()
