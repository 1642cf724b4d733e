#!/usr/bin/env python3
"""Checks the include rules of the tree (README's layout section):

- every library folder under src/ may include only the folders it is allowed
  to use, so no arrow between folders runs both ways and there is no cycle;
- the demo server (server/) sees only src/wire and, for the requests to
  end the process, src/platform/core/termination_signals.h;
- src/wire includes no Qt, src/connection and the platform core no widgets.

Prints each broken rule and exits 1, or prints the folder graph and exits 0.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SRC = ROOT / "src"

# Library folders and what each may include (besides itself). The order is
# bottom to top: a folder may only use folders listed before it.
ALLOWED = {
    "wire": [],
    "platform/core": [],
    "platform/gui": [],
    "platform/bridge": ["platform/gui"],
    "storage": ["wire", "platform/core"],
    "connection": ["wire", "platform/core"],
    "alerts": ["wire", "platform/core"],
    "dialog": [],
    "web": ["dialog", "platform/core", "platform/gui"],
    "webview": ["web"],
    "settings": ["dialog", "alerts", "platform/core", "platform/gui", "storage", "wire"],
    "pool": ["dialog", "alerts", "platform/core", "platform/gui", "storage"],
    "fund": ["dialog", "alerts", "platform/core", "platform/gui", "storage"],
    "app": ["wire", "platform/core", "platform/gui", "platform/bridge", "storage", "connection",
            "alerts", "dialog", "web", "settings", "pool", "fund"],
}
# Qt modules a folder must not include: (folder, pattern, what).
FORBIDDEN_HEADERS = [
    ("wire", re.compile(r"#include\s*<Q"), "Qt"),
    ("connection", re.compile(r"#include\s*<(QWidget|QDialog|QApplication|QtWidgets|QPushButton|QLabel|QMessageBox)"), "Qt Widgets"),
    ("platform/core", re.compile(r"#include\s*<(QWidget|QDialog|QApplication|QtWidgets|QGui|QtGui)"), "Qt GUI"),
]
# What the demo server uses of the client's code besides wire/.
SERVER_EXTRAS = {"platform/core/termination_signals.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def folder_of(path: Path) -> str:
    rel = path.relative_to(SRC).parent.as_posix()
    for name in sorted(ALLOWED, key=len, reverse=True):
        if rel == name or rel.startswith(name + "/"):
            return name
    return rel


def target_folder(include: str) -> str | None:
    for name in sorted(ALLOWED, key=len, reverse=True):
        if include.startswith(name + "/"):
            return name
    return None


def main() -> int:
    errors = []
    edges = set()
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        here = folder_of(path)
        if here not in ALLOWED:
            errors.append(f"{path.relative_to(ROOT)}: folder {here} is not a known library")
            continue
        text = path.read_text(encoding="utf-8")
        for inc in INCLUDE.findall(text):
            there = target_folder(inc)
            if there is None:
                errors.append(f"{path.relative_to(ROOT)}: include \"{inc}\" names no library folder")
            elif there != here:
                edges.add((here, there))
                if there not in ALLOWED[here]:
                    errors.append(f"{path.relative_to(ROOT)}: {here} may not include {inc}")
        for folder, pattern, what in FORBIDDEN_HEADERS:
            if here == folder and pattern.search(text):
                errors.append(f"{path.relative_to(ROOT)}: {folder} must not use {what}")

    server = ROOT / "server"
    for path in sorted(server.glob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for inc in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if "/" in inc and not inc.startswith("wire/") and inc not in SERVER_EXTRAS:
                errors.append(f"{path.relative_to(ROOT)}: the server may only include wire/, not {inc}")

    for a, b in edges:
        if (b, a) in edges:
            errors.append(f"{a} and {b} include each other")

    if errors:
        print("\n".join(errors))
        return 1
    for here in ALLOWED:
        uses = sorted(b for a, b in edges if a == here)
        print(f"{here:15} -> {', '.join(uses) if uses else '(nothing)'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
