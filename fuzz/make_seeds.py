#!/usr/bin/env python3
"""Seed corpus for the fuzz targets, drawn from the game's own files into OUT/<target>/.

  fuzz/make_seeds.py OUT

roster: the shipped rosters; scene: the prefabs and every top-level object of every scene as a
scene of its own (small inputs mutate faster than whole screens); scenario: the test scenarios and
the documented example. The save file's few hand-made seeds live in fuzz/seeds/prefs.
"""
import hashlib
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAX_SEED = 8192  # the scene and scenario targets' -max_len


def put(out, target, text):
    data = text.encode() if isinstance(text, str) else text
    if len(data) > MAX_SEED:
        return
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def main():
    out = pathlib.Path(sys.argv[1])
    for f in sorted((ROOT / "content/Teams").glob("*.xml")):
        put(out, "fuzz_roster", f.read_bytes())
    for f in sorted((ROOT / "content/prefabs").glob("*.json")):
        put(out, "fuzz_scene", f.read_bytes())
    for f in sorted((ROOT / "content/scenes").glob("*.json")):
        for entry in json.loads(f.read_text()).get("objects", []):
            put(out, "fuzz_scene", json.dumps({"objects": [entry]}, indent=1))
    for folder in ("tests/scenarios", "docs/examples"):
        for f in sorted((ROOT / folder).glob("*.json")):
            put(out, "fuzz_scenario", f.read_bytes())


if __name__ == "__main__":
    main()
