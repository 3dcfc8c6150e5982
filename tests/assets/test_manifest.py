"""Tests of the regeneration check: the manifest notices a generator source
that changed, appeared or went away, and a generated file that was edited or
deleted, and it needs nothing beyond python3."""

import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))

import manifest  # noqa: E402


class ManifestTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="assets-manifest-")
        self.write("tools/assets/generate.py", "print('art')\n")
        self.write("tools/assets/art/shapes.py", "HEART = 1\n")
        self.write("scripts/assets.sh", "#!/bin/sh\n")
        self.write("assets/images/a.png", "pixels")
        self.write("assets/sounds/b.mp3", "sound")
        self.outputs = ["assets/images/a.png", "assets/sounds/b.mp3"]
        manifest.write(self.root, self.outputs)

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, name, text):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)

    def test_fresh_manifest_passes(self):
        self.assertEqual(manifest.problems(self.root), [])

    def test_changes_are_reported(self):
        cases = [
            ("source edited", lambda: self.write("tools/assets/art/shapes.py", "HEART = 2\n"),
             "generator source tools/assets/art/shapes.py changed"),
            ("source added", lambda: self.write("tools/assets/sounds.py", "\n"),
             "generator source tools/assets/sounds.py is new"),
            ("source removed", lambda: os.remove(os.path.join(self.root, "tools/assets/generate.py")),
             "generator source tools/assets/generate.py was removed"),
            ("script edited", lambda: self.write("scripts/assets.sh", "#!/bin/bash\n"),
             "generator source scripts/assets.sh changed"),
            ("output edited by hand", lambda: self.write("assets/images/a.png", "other pixels"),
             "generated file assets/images/a.png differs"),
            ("output deleted", lambda: os.remove(os.path.join(self.root, "assets/sounds/b.mp3")),
             "generated file assets/sounds/b.mp3 is missing"),
            ("manifest damaged", lambda: self.write("assets/MANIFEST", "source abc tools/x\n"),
             'not "source|output HASH PATH"'),
            ("manifest missing", lambda: os.remove(os.path.join(self.root, "assets/MANIFEST")),
             "assets/MANIFEST is missing"),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                manifest.write(self.root, self.outputs)
                snapshot = {}
                for top, _, files in os.walk(self.root):
                    for name in files:
                        path = os.path.join(top, name)
                        with open(path, "rb") as data:
                            snapshot[path] = data.read()
                change()
                found = manifest.problems(self.root)
                self.assertTrue(any(expected in p for p in found), "expected %r in %r" % (expected, found))
                # Put the tree back for the next case.
                for top, _, files in os.walk(self.root):
                    for name in files:
                        if os.path.join(top, name) not in snapshot:
                            os.remove(os.path.join(top, name))
                for path, data in snapshot.items():
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "wb") as out:
                        out.write(data)

    def test_caches_and_editor_files_are_not_sources(self):
        self.write("tools/assets/__pycache__/art.cpython-311.pyc", "x")
        self.write("tools/assets/.art.py.swp", "x")
        self.assertEqual(manifest.problems(self.root), [])

    def test_command_exit_codes(self):
        self.assertEqual(manifest.main(["manifest.py", "check", self.root]), 0)
        self.write("tools/assets/generate.py", "print('changed')\n")
        self.assertEqual(manifest.main(["manifest.py", "check", self.root]), 1)
        self.assertEqual(manifest.main(["manifest.py"]), 2)


if __name__ == "__main__":
    unittest.main()
