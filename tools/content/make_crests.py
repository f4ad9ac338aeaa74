#!/usr/bin/env python3
"""Writes content/Textures/Crests/<Team>.png: a shield per team in its roster's first two kit
colours, for the score bar. Uses the drawing helpers of make_textures.py.
Run from the repository root: python3 tools/content/make_crests.py
"""
import math
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
import make_textures as tex  # noqa: E402

TEAMS = ["France", "England", "Spain", "Brazil", "Argentina", "Italy", "EEUU", "Germany"]
SIZE = 96


def kit(team):
    root = ET.parse(os.path.join("content", "Teams", team + ".xml")).getroot()
    colours = [(int(c.get("red")) / 255, int(c.get("green")) / 255, int(c.get("blue")) / 255)
               for c in root.iter("color")]
    return colours[0], colours[1] if len(colours) > 1 else (1, 1, 1)


def shield(cx, top, w, h):
    # Flat top, straight sides, a curved point at the bottom.
    pts = [(cx - w / 2, top), (cx + w / 2, top), (cx + w / 2, top + h * 0.45)]
    for i in range(1, 12):
        t = i / 12
        pts.append((cx + w / 2 * math.cos(t * math.pi / 2), top + h * 0.45 + h * 0.55 * math.sin(t * math.pi / 2)))
    pts += [(cx - w / 2 * math.cos(t * math.pi / 2), top + h * 0.45 + h * 0.55 * math.sin(t * math.pi / 2))
            for t in (i / 12 for i in range(11, 0, -1))]
    pts.append((cx - w / 2, top + h * 0.45))
    return pts


def star(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.42
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def crest(team):
    first, second = kit(team)
    c = tex.Canvas(SIZE, SIZE)
    outer = shield(SIZE / 2, 6, SIZE - 16, SIZE - 12)
    inner = shield(SIZE / 2, 11, SIZE - 26, SIZE - 22)
    c.shape(tex.polygon(outer), (0.95, 0.78, 0.25))
    # Two halves of the kit's colours, split down the middle.
    c.shape(tex.polygon(inner), lambda x, y: first if x < SIZE / 2 else second)
    c.shape(tex.polygon(star(SIZE / 2, SIZE * 0.42, SIZE * 0.17)), (1, 1, 1))
    return c.save(os.path.join("Crests", team + ".png"))


def main():
    for team in TEAMS:
        rel, data = crest(team)
        path = os.path.join(tex.OUT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    print(f"{len(TEAMS)} crests")


if __name__ == "__main__":
    main()
