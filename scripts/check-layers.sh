#!/bin/sh
# Checks the program's folder layers (see the Layout table of README.md):
#   - a file includes only headers of its own folder or of a folder below it;
#   - no two files (a header and its source count as one) include each other,
#     directly or around a longer circle;
#   - QtGui and QtWidgets are named only under platform/ (the build refuses
#     their plain headers elsewhere; this also catches <QtGui/...> paths).
# Prints every breach and exits 1 when there is one. Reads the files only.
set -eu
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import os
import re
import sys

# Bottom first. A folder may include itself and anything listed before it.
LAYERS = ["include", "platform", "base", "log", "res", "net", "i18n", "stat",
          "package", "bootstrap", "ui", "app"]
RANK = {name: index for index, name in enumerate(LAYERS)}
SOURCE = re.compile(r"\.(c|cpp|h)$")
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
GUI = re.compile(r'^\s*#\s*include\s+<(QtGui|QtWidgets)\b', re.M)

def folder_of(path):
    return path.split("/", 1)[0]

def unit_of(path):
    return os.path.splitext(path)[0]

files = []
for top in LAYERS:
    for root, _, names in os.walk(top):
        files += [os.path.join(root, name) for name in names if SOURCE.search(name)]
files.sort()
known = set(files)

breaches = []
edges = {}
for path in files:
    text = open(path, encoding="utf-8").read()
    folder = folder_of(path)
    if folder != "platform" and GUI.search(text):
        breaches.append(f"{path}: QtGui/QtWidgets outside platform/")
    for target in QUOTED.findall(text):
        if target == "wrenkit.h":
            target = "include/wrenkit.h"
        if target not in known:
            continue  # generated or system-side headers
        other = folder_of(target)
        if RANK[other] > RANK[folder]:
            breaches.append(f"{path}: includes {target}, a layer above {folder}/")
        if other == "platform" and target.startswith("platform/linux/") and \
                not path.startswith("platform/linux/"):
            breaches.append(f"{path}: includes {target}; only platform/linux/ may")
        if unit_of(target) != unit_of(path):
            edges.setdefault(unit_of(path), set()).add(unit_of(target))

# Circles between units, by depth-first search.
WHITE, GREY, BLACK = 0, 1, 2
colour = {}
stack = []
def visit(unit):
    colour[unit] = GREY
    stack.append(unit)
    for nxt in sorted(edges.get(unit, ())):
        state = colour.get(nxt, WHITE)
        if state == GREY:
            circle = stack[stack.index(nxt):] + [nxt]
            breaches.append("circle: " + " -> ".join(circle))
        elif state == WHITE:
            visit(nxt)
    stack.pop()
    colour[unit] = BLACK

sys.setrecursionlimit(10000)
for unit in sorted(edges):
    if colour.get(unit, WHITE) == WHITE:
        visit(unit)

for line in breaches:
    print(line)
print(f"check-layers: {len(files)} files, {sum(len(v) for v in edges.values())} unit links, "
      f"{len(breaches)} breaches")
sys.exit(1 if breaches else 0)
PY
