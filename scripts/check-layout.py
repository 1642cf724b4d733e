#!/usr/bin/env python3
"""Checks the layout rules of the tree (README's layout section):

- two layers: the core (src/core/*, src/core/platform) includes no Qt Gui or
  Widgets header and its libraries link neither module; the GUI layer
  (src/gui/*, src/gui/platform, src/gui/bridge, src/sound, src/webview)
  builds on it; src/app holds the executable;
- every library folder includes only the folders it is allowed to use, so no
  arrow between folders runs both ways and there is no cycle;
- no two files include each other, inside a folder as well as between
  folders: a header and its own .cpp count as one unit;
- the demo server (server/) sees only src/core/wire and, for the requests to
  end the process and for writing its state file in one piece,
  src/core/platform/termination_signals.h and atomic_write.h;
- src/core/wire includes no Qt at all.

Prints each broken rule and exits 1, or prints the folder graph and exits 0.
"""
import re
import sys
from pathlib import Path

# The tree to check: this repository, or the one given with --root (the
# checker's own test gives it small trees that break each rule).
ROOT = Path(sys.argv[sys.argv.index("--root") + 1]).resolve() if "--root" in sys.argv \
    else Path(__file__).resolve().parent.parent
SRC = ROOT / "src"

CORE = "core"
GUI = "gui"
# Library folders, their layer, and what each may include (besides itself).
# The order is bottom to top: a folder may only use folders listed before it.
LIBRARIES = {
    "core/wire": (CORE, []),
    "core/platform": (CORE, []),
    "core/storage": (CORE, ["core/wire", "core/platform"]),
    "core/connection": (CORE, ["core/wire", "core/platform"]),
    "core/alerts": (CORE, ["core/wire", "core/storage", "core/platform"]),
    "core/settings": (CORE, ["core/wire", "core/platform"]),
    "core/pool": (CORE, ["core/storage", "core/platform"]),
    "core/fund": (CORE, ["core/storage", "core/platform"]),
    "core/session": (CORE, ["core/wire", "core/storage", "core/connection", "core/alerts",
                            "core/settings", "core/platform"]),
    "core/client": (CORE, ["core/storage", "core/connection", "core/session", "core/pool",
                           "core/fund", "core/settings", "core/alerts", "core/platform"]),
    "gui/platform": (GUI, ["core/platform"]),
    "gui/bridge": (GUI, ["gui/platform"]),
    "sound": (GUI, ["gui/platform"]),
    "gui/dialog": (GUI, []),
    "gui/list": (GUI, []),
    "gui/alerts": (GUI, ["gui/list", "core/alerts", "core/platform"]),
    "gui/web": (GUI, ["gui/dialog", "core/platform", "gui/platform"]),
    "webview": (GUI, ["gui/web"]),
    "gui/settings": (GUI, ["gui/dialog", "gui/list", "core/settings", "core/storage",
                           "core/platform", "gui/platform"]),
    "gui/pool": (GUI, ["gui/dialog", "gui/list", "core/pool", "core/storage", "core/platform",
                       "gui/platform"]),
    "gui/fund": (GUI, ["gui/dialog", "gui/list", "core/fund", "core/storage", "core/platform",
                       "gui/platform"]),
    "gui/main": (GUI, ["core/wire", "core/storage", "core/connection", "core/session",
                       "core/client", "core/alerts", "core/settings", "core/pool", "core/fund",
                       "core/platform",
                       "gui/platform", "gui/bridge", "gui/dialog", "gui/list",
                       "gui/alerts", "gui/web", "gui/settings", "gui/pool", "gui/fund"]),
    "app": (GUI, ["core/wire", "core/storage", "core/connection", "core/session", "core/client",
                  "core/alerts",
                  "core/platform", "gui/platform", "gui/main"]),
}
QT_GUI_HEADER = re.compile(r"#\s*include\s*<(Qt(Gui|Widgets|Multimedia|WebEngine\w*)/|Q(Widget|Dialog|Application|GuiApplication|Color|Font|FontMetrics|Image|Pixmap|Painter|Icon|Pen|Brush|Palette|Screen|Window|KeyEvent|MouseEvent|WheelEvent|PaintEvent|CloseEvent|Label|PushButton|CheckBox|LineEdit|Slider|ScrollBar|Menu|MessageBox|FileDialog|DesktopServices|Action|Style|Transform|Region|Cursor)\b)")
QT_ANY = re.compile(r"#\s*include\s*<Q")
GUI_MODULE = re.compile(r"Qt6::(Gui|Widgets|Multimedia|WebEngine\w*)|tolvane_(gui_\w+|platform_gui|bridge|app_icon)\b")
# What the demo server uses of the client's code besides core/wire/.
SERVER_EXTRAS = {"core/platform/termination_signals.h", "core/platform/atomic_write.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def library_of(rel: str) -> str | None:
    for name in sorted(LIBRARIES, key=len, reverse=True):
        if rel == name or rel.startswith(name + "/"):
            return name
    return None


def unit_of(path: Path) -> str:
    """A header and its sources (x.h, x.cpp, x_posix.cpp, x_win.cpp, x_x11.cpp) are one unit."""
    stem = re.sub(r"_(posix|win|x11)$", "", path.stem)
    return (path.parent / stem).relative_to(SRC).as_posix()


def main() -> int:
    errors = []
    edges = set()
    unit_edges = set()
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(SRC).as_posix()
        here = library_of(path.parent.relative_to(SRC).as_posix())
        if here is None:
            errors.append(f"{path.relative_to(ROOT)}: folder is not a known library")
            continue
        layer, allowed = LIBRARIES[here]
        text = path.read_text(encoding="utf-8")
        for inc in INCLUDE.findall(text):
            there = library_of(inc.rsplit("/", 1)[0]) if "/" in inc else None
            if there is None:
                errors.append(f"{rel}: include \"{inc}\" names no library folder")
                continue
            if (SRC / inc).exists():
                a, b = unit_of(path), unit_of(SRC / inc)
                if a != b:
                    unit_edges.add((a, b))
            if there != here:
                edges.add((here, there))
                if there not in allowed:
                    errors.append(f"{rel}: {here} may not include {inc}")
                elif layer == CORE and LIBRARIES[there][0] == GUI:
                    errors.append(f"{rel}: the core may not include the GUI layer's {inc}")
        if layer == CORE and QT_GUI_HEADER.search(text):
            errors.append(f"{rel}: the core must not include Qt Gui or Widgets headers")
        if here == "core/wire" and QT_ANY.search(text):
            errors.append(f"{rel}: core/wire must not use Qt")

    # What the core's libraries link.
    for cmake in sorted(SRC.rglob("CMakeLists.txt")):
        here = library_of(cmake.parent.relative_to(SRC).as_posix())
        if here and LIBRARIES[here][0] == CORE:
            body = re.sub(r"#.*", "", cmake.read_text(encoding="utf-8"))
            for m in GUI_MODULE.finditer(body):
                errors.append(f"{cmake.relative_to(ROOT)}: the core must not link {m.group(0)}")

    server = ROOT / "server"
    for path in sorted(server.glob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for inc in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if "/" in inc and not inc.startswith("core/wire/") and inc not in SERVER_EXTRAS:
                errors.append(f"{path.relative_to(ROOT)}: the server may only include core/wire/, not {inc}")

    for a, b in sorted(edges):
        if (b, a) in edges and a < b:
            errors.append(f"{a} and {b} include each other")
    for a, b in sorted(unit_edges):
        if (b, a) in unit_edges and a < b:
            errors.append(f"{a} and {b} include each other's headers")

    if errors:
        print("\n".join(errors))
        return 1
    for here, (layer, _) in LIBRARIES.items():
        uses = sorted(b for a, b in edges if a == here)
        print(f"{layer:4} {here:16} -> {', '.join(uses) if uses else '(nothing)'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
