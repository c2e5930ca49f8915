#!/usr/bin/env python3
"""The widget-include check on a small tree of its own: every way a widget
header gets in is reported with its chain, and nothing else is."""
import locale
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                     "check-widget-includes")

TREE = {
    "qt/QtWidgets/QLabel": "",
    "qt/QtGui/QColor": "",
    "src/clean.h": '#include <QString>\n#include "src/cycle_a.h"\n',
    "src/cycle_a.h": '#include "src/cycle_b.h"\n',
    "src/cycle_b.h": '#include "cycle_a.h"\n#include <vector>\n',
    "src/clean.cpp": '#include "src/clean.h"\n#include <string>\n',
    "src/label.h": "#include <QLabel>\n",
    "src/module_path.cpp": "#  include <QtWidgets/QWidget>\n",
    "src/gui.cpp": "#include <QColor>\n",
    "src/form.cpp": '#include "ui_form.h"\n',
    "src/through.cpp": '#include "src/clean.h"\n#include "src/middle.h"\n',
    "src/middle.h": '#include "label.h"\n',
    "src/form.ui": "<ui/>\n",
    "view/ok_in_view.h": "#include <QLabel>\n",  # not on the list: not checked
}

LISTED = ["src/clean.h", "src/clean.cpp", "src/cycle_a.h", "src/label.h", "src/module_path.cpp",
          "src/gui.cpp", "src/form.cpp", "src/through.cpp", "src/form.ui"]


EUC_KR = "ko_KR.EUC-KR"


def on_disk(name):
    """The name, as its UTF-8 bytes on disk, whatever the locale of this test."""
    return os.fsdecode(name.encode("utf-8"))


class CheckWidgetIncludes(unittest.TestCase):
    def run_check(self, listed, under="", env=None, tree=TREE):
        with tempfile.TemporaryDirectory() as own:
            root = os.path.join(own, under)
            for name, text in tree.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            # The list holds the paths' bytes, as CMake writes it.
            list_file = os.path.join(root, "list.txt")
            with open(list_file, "wb") as f:
                f.write(b"".join(os.fsencode(os.path.join(root, name)) + b"\n"
                                 for name in listed))
            result = subprocess.run(
                [sys.executable, CHECK, "--root", root, "--forbid",
                 os.path.join(root, "qt/QtWidgets"), os.path.join(root, "qt/QtGui"), "--",
                 list_file], capture_output=True, env=env)
        return result.returncode, [line.decode("utf-8") for line in result.stdout.splitlines()]

    def test_reports_each_way_in_with_its_chain(self):
        code, lines = self.run_check(LISTED)
        self.assertEqual(code, 1)
        self.assertEqual(sorted(lines[:-1]), sorted([
            "src/label.h: includes QLabel",
            "src/module_path.cpp: includes QtWidgets/QWidget",
            "src/gui.cpp: includes QColor",
            "src/form.cpp: includes ui_form.h",
            "src/through.cpp: includes src/middle.h -> src/label.h -> QLabel",
            "src/form.ui: a widget-free unit has a form file",
        ]))

    def test_passes_a_clean_tree_with_an_include_cycle(self):
        code, lines = self.run_check(["src/clean.h", "src/clean.cpp", "src/cycle_a.h"])
        self.assertEqual(code, 0, lines)


    def test_reads_and_prints_paths_beyond_ascii_in_any_character_set(self):
        try:
            previous = locale.setlocale(locale.LC_ALL)
            locale.setlocale(locale.LC_ALL, EUC_KR)
            locale.setlocale(locale.LC_ALL, previous)
        except locale.Error:
            self.fail(f"the locale {EUC_KR} is not installed; tools/deps makes it")
        env = dict(os.environ, LANG=EUC_KR, LC_ALL=EUC_KR)
        env.pop("PYTHONIOENCODING", None)
        env.pop("PYTHONUTF8", None)
        # A name beyond EUC-KR (ß) comes out as the bytes it has on disk.
        beyond = on_disk("src/größe.cpp")
        tree = dict(TREE, **{beyond: "#include <QLabel>\n"})
        code, lines = self.run_check(LISTED + [beyond], under=on_disk("my work/kälv"), env=env,
                                     tree=tree)
        self.assertEqual(code, 1, lines)
        self.assertIn("src/through.cpp: includes src/middle.h -> src/label.h -> QLabel", lines)
        self.assertIn("src/größe.cpp: includes QLabel", lines)
        code, lines = self.run_check(["src/clean.h"], under=on_disk("my work/kälv"), env=env)
        self.assertEqual(code, 0, lines)


if __name__ == "__main__":
    unittest.main()
