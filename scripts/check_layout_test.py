#!/usr/bin/env python3
"""The layout checker catches each kind of broken rule: small trees, each with
one fault, must fail with a message naming it; the clean tree must pass."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().parent / "check-layout.py"

CLEAN = {
    "src/core/wire/a.h": "#pragma once\n",
    "src/core/session/s.h": '#include "core/wire/a.h"\n',
    "src/core/session/CMakeLists.txt": "tolvane_library(tolvane_session s.cpp)\n"
                                       "target_link_libraries(tolvane_session PUBLIC Qt6::Core)\n",
    "src/gui/main/w.h": '#include "core/session/s.h"\n#include <QWidget>\n',
    "src/gui/main/w.cpp": '#include "gui/main/w.h"\n#include "gui/main/v.h"\n',
    "src/gui/main/v.h": "#pragma once\n",
    "server/x.cpp": '#include "core/wire/a.h"\n',
}

FAULTS = [
    ("a core file includes a widget header",
     {"src/core/session/s.cpp": "#include <QWidget>\n"}, "Qt Gui or Widgets headers"),
    ("a core file includes a colour",
     {"src/core/session/s.cpp": "#include <QColor>\n"}, "Qt Gui or Widgets headers"),
    ("a core library links Widgets",
     {"src/core/session/CMakeLists.txt": "target_link_libraries(tolvane_session PRIVATE Qt6::Widgets)\n"},
     "must not link Qt6::Widgets"),
    ("a core file includes the GUI layer",
     {"src/core/session/s.cpp": '#include "gui/main/w.h"\n'}, "may not include"),
    ("two files include each other",
     {"src/gui/main/v.cpp": '#include "gui/main/v.h"\n#include "gui/main/w.h"\n'},
     "include each other's headers"),
    ("wire uses Qt", {"src/core/wire/a.cpp": "#include <QString>\n"}, "must not use Qt"),
    ("the server reaches past wire",
     {"server/y.cpp": '#include "core/session/s.h"\n'}, "the server may only include"),
    ("a folder that is no library", {"src/stray/z.h": "#pragma once\n"}, "not a known library"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECKER), "--root", root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


class LayoutCheckerTest(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)

    def test_each_broken_rule_is_named(self):
        for name, extra, says in FAULTS:
            with self.subTest(name):
                code, out = run({**CLEAN, **extra})
                self.assertEqual(code, 1, out)
                self.assertIn(says, out)


if __name__ == "__main__":
    unittest.main()
