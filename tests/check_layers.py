#!/usr/bin/env python3
"""Checks that the game's folders read as a stack: a file in src/<folder> includes only its own
folder and the folders below it. src/game_types.cpp, the registration root, stands above all."""
import pathlib
import re
import sys

STACK = ["platform", "state", "match", "frontend", "progression"]  # bottom first
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def main(src):
    bad = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent == src:
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in STACK:
            bad.append(f"{path}: folder {folder} is not in the stack {STACK}")
            continue
        level = STACK.index(folder)
        for n, line in enumerate(path.read_text().splitlines(), 1):
            m = INCLUDE.match(line)
            if m and m.group(1) in STACK and STACK.index(m.group(1)) > level:
                bad.append(f"{path}:{n}: {folder} includes {m.group(1)}, which sits above it")
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    sys.exit(main(root))
