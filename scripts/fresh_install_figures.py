#!/usr/bin/env python3
"""What installing the packages pulls on a fresh Debian 12, without one.

No fresh system is at hand where the packages are built, so this makes the
dpkg status of one from the apt lists of this machine and asks apt to
simulate the installation against it:

- "minimal": the required and important packages and what they depend on
  (about what debootstrap installs);
- "desktop": that, the standard packages, and the GNOME desktop task with
  its recommendations (about what the installer's default desktop installs).

Usage: scripts/fresh_install_figures.py build/package/tolvane_*.deb build/package/tolvane-help_*.deb
Prints, for each base, the packages apt would add and their installed size.
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def parse_available():
    text = subprocess.run(["apt-cache", "dumpavail"], capture_output=True, text=True,
                          errors="replace", check=True).stdout
    packages, provides = {}, {}
    for stanza in text.split("\n\n"):
        name = re.search(r"^Package: (.+)$", stanza, re.M)
        arch = re.search(r"^Architecture: (\S+)", stanza, re.M)
        if not name or (arch and arch.group(1) not in ("amd64", "all")):
            continue
        if name.group(1) in packages:
            continue
        packages[name.group(1)] = stanza
        provided = re.search(r"^Provides: (.+)$", stanza, re.M)
        if provided:
            for item in provided.group(1).split(","):
                provides.setdefault(item.strip().split(" ")[0], name.group(1))
    return packages, provides


def relations(stanza, fields):
    for field in fields:
        found = re.search(r"^" + field + r": (.+)$", stanza, re.M)
        if found:
            for group in found.group(1).split(","):
                yield [alt.strip().split(" ")[0].split(":")[0] for alt in group.split("|")]


def closure(packages, provides, seed, recommends):
    chosen, todo = set(), []
    for name in seed:
        if name in packages and name not in chosen:
            chosen.add(name)
            todo.append(name)
    fields = ["Pre-Depends", "Depends"] + (["Recommends"] if recommends else [])
    while todo:
        for alts in relations(packages[todo.pop()], fields):
            if any(alt in chosen for alt in alts):
                continue
            for alt in alts:
                pick = alt if alt in packages else provides.get(alt)
                if pick:
                    if pick not in chosen:
                        chosen.add(pick)
                        todo.append(pick)
                    break
    return chosen


def by_priority(packages, priorities):
    pattern = re.compile(r"^Priority: (" + "|".join(priorities) + r")$", re.M)
    return [name for name, stanza in packages.items() if pattern.search(stanza)]


def main():
    debs = [str(Path(d).resolve()) for d in sys.argv[1:]]
    if not debs:
        print(__doc__)
        return 2
    packages, provides = parse_available()
    bases = {
        "minimal": closure(packages, provides, by_priority(packages, ["required", "important"]),
                           False),
        "desktop": closure(packages, provides,
                           by_priority(packages, ["required", "important", "standard"]) +
                           ["task-desktop", "task-gnome-desktop"], True),
    }
    # Only one of the two session managers of PipeWire is installed.
    bases["desktop"].discard("pipewire-media-session")
    sizes = {}
    for name, stanza in packages.items():
        size = re.search(r"^Installed-Size: (\d+)", stanza, re.M)
        sizes[name] = int(size.group(1)) if size else 0
    with tempfile.TemporaryDirectory() as scratch:
        for base, chosen in bases.items():
            status = Path(scratch) / ("status-" + base)
            status.write_text("\n\n".join(
                packages[n].strip().replace("\n", "\nStatus: install ok installed\n", 1)
                for n in sorted(chosen)) + "\n", encoding="utf-8")
            # The first package alone (the client), then all of them together.
            for given in ([debs[0]], debs) if len(debs) > 1 else (debs,):
                for extra in ([], ["--no-install-recommends"]):
                    out = subprocess.run(
                        ["apt-get", "-s", "-o", "Dir::State::status=" + str(status),
                         "install"] + extra + given, capture_output=True, text=True)
                    if out.returncode != 0:
                        print(f"{base}: apt could not simulate it:\n{out.stdout[-400:]}")
                        continue
                    added = [line.split()[1] for line in out.stdout.splitlines()
                             if line.startswith("Inst ")]
                    mb = sum(sizes.get(n, 0) for n in added) / 1024
                    names = " + ".join(Path(g).name.split("_")[0] for g in given)
                    print(f"{base:8} {names:22} {' '.join(extra):24} "
                          f"{len(added):4} packages {mb:6.0f} MB installed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
