#!/usr/bin/env python3
"""The art script keeps level files changed since it wrote them (run by make test)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_levels  # noqa: E402


class WriteLevelTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        build_levels.OUT_DIR = self.dir.name
        self.manifest = {}

    def tearDown(self):
        self.dir.cleanup()

    def path(self, lid):
        return os.path.join(self.dir.name, lid + ".json")

    def read(self, lid):
        with open(self.path(lid), encoding="utf-8") as f:
            return f.read()

    def test_a_file_it_wrote_is_rebuilt_and_an_edited_one_kept_unless_forced(self):
        self.assertIsNone(build_levels.write_level("a", "one\n", self.manifest, False))
        self.assertIsNone(build_levels.write_level("a", "two\n", self.manifest, False))
        self.assertEqual(self.read("a"), "two\n")
        with open(self.path("a"), "w", encoding="utf-8") as f:
            f.write("edited in the composer\n")
        refusal = build_levels.write_level("a", "three\n", self.manifest, False)
        self.assertIn("a.json changed since build_levels.py last wrote it", refusal)
        self.assertEqual(self.read("a"), "edited in the composer\n")
        self.assertIsNone(build_levels.write_level("a", "three\n", self.manifest, True))
        self.assertEqual(self.read("a"), "three\n")

    def test_a_file_it_never_wrote_is_kept_unless_it_already_matches(self):
        for lid, text in (("same", "level\n"), ("other", "someone's level\n")):
            with open(self.path(lid), "w", encoding="utf-8") as f:
                f.write(text)
        self.assertIsNone(build_levels.write_level("same", "level\n", self.manifest, False))
        self.assertIn("same", self.manifest)
        self.assertIsNotNone(build_levels.write_level("other", "built\n", self.manifest, False))
        self.assertEqual(self.read("other"), "someone's level\n")

    def test_a_link_is_written_through_and_stays_a_link(self):
        real = os.path.join(self.dir.name, "real.txt")
        with open(real, "w", encoding="utf-8") as f:
            f.write("old\n")
        os.symlink(real, self.path("linked"))
        self.manifest["linked"] = build_levels.text_hash("old\n")
        self.assertIsNone(build_levels.write_level("linked", "x\n", self.manifest, False))
        self.assertTrue(os.path.islink(self.path("linked")))
        with open(real, encoding="utf-8") as f:
            self.assertEqual(f.read(), "x\n")

    def test_a_folder_in_the_way_is_refused_even_with_force(self):
        os.mkdir(self.path("dir"))
        refusal = build_levels.write_level("dir", "x\n", self.manifest, True)
        self.assertIn("not a regular file", refusal)
        self.assertTrue(os.path.isdir(self.path("dir")))


if __name__ == "__main__":
    unittest.main()
