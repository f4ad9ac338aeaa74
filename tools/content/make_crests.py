#!/usr/bin/env python3
"""Writes content/Textures/Crests/<Team>.png: each team's crest, for the score bar and the
result panels. A gold-rimmed shield whose field is laid out in the colours of the team's first
kit (the "colors" of its roster), one layout per team so that no two crests look alike even at
the 48 pixels of the score bar. Uses the drawing helpers of make_textures.py.
Run from the repository root: python3 tools/content/make_crests.py
"""
import math
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
import make_textures as tex  # noqa: E402

TEAMS = ["France", "England", "Spain", "Brazil", "Argentina", "Italy", "EEUU", "Germany"]
SIZE = 128
RIM = (0.96, 0.78, 0.24)
WHITE = (1, 1, 1)

# Layout per team and the kit slots (0 shirt, 1 shorts, 2 socks, 3 and 4 trims) it paints with.
DESIGNS = {
    "France": ("pales", [0, 1, 2]),
    "England": ("cross", [0, 3, 1]),
    "Spain": ("fesses", [0, 3, 0]),
    "Brazil": ("diamond", [3, 0, 1]),
    "Argentina": ("sun", [0, 3, 0]),
    "Italy": ("inner_pales", [0, 4, 1, 3]),
    "EEUU": ("chief_stars", [1, 0, 2]),
    "Germany": ("fesses", [1, 3, 4]),
}


def kit(team):
    root = ET.parse(os.path.join(tex.ROOT, "content", "Teams", team + ".xml")).getroot()
    # Only the first kit: a second kit ("colors2") never changes the crest.
    return [(int(c.get("red")) / 255, int(c.get("green")) / 255, int(c.get("blue")) / 255)
            for c in root.find("colors")]


def shield(cx, top, w, h):
    # A flat top with small shoulders, straight sides, a curved point at the bottom.
    pts = [(cx - w / 2, top + h * 0.06), (cx - w * 0.2, top), (cx, top + h * 0.04), (cx + w * 0.2, top),
           (cx + w / 2, top + h * 0.06), (cx + w / 2, top + h * 0.45)]
    for i in range(1, 16):
        t = i / 16
        pts.append((cx + w / 2 * math.cos(t * math.pi / 2), top + h * 0.45 + h * 0.55 * math.sin(t * math.pi / 2)))
    pts += [(cx - w / 2 * math.cos(t * math.pi / 2), top + h * 0.45 + h * 0.55 * math.sin(t * math.pi / 2))
            for t in (i / 16 for i in range(15, 0, -1))]
    pts.append((cx - w / 2, top + h * 0.45))
    return pts


def star(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.42
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def bands(colours, horizontal, lo, hi):
    """A colour function splitting [lo, hi) of x (or y) into equal bands."""
    def f(x, y):
        v = y if horizontal else x
        i = int((v - lo) / (hi - lo) * len(colours))
        return colours[max(0, min(len(colours) - 1, i))]
    return f


def crest(team):
    layout, slots = DESIGNS[team]
    k = kit(team)
    col = [k[s] for s in slots]
    c = tex.Canvas(SIZE, SIZE)
    top, w, h = 6, SIZE - 20, SIZE - 12
    outer = shield(SIZE / 2, top, w, h)
    inner = shield(SIZE / 2, top + 6, w - 12, h - 12)
    left, right = SIZE / 2 - (w - 12) / 2, SIZE / 2 + (w - 12) / 2
    t0, t1 = top + 6, top + h - 6
    mid = (SIZE / 2, top + h * 0.45)
    c.shape(tex.polygon(outer), (0.10, 0.10, 0.14), soft=1.0)
    c.shape(tex.polygon(shield(SIZE / 2, top + 2, w - 4, h - 4)), RIM)
    fill = tex.polygon(inner)
    if layout == "pales":
        c.shape(fill, bands(col, False, left, right))
    elif layout == "fesses":
        # The middle band is wider, as on a flag of three with a broad centre.
        c.shape(fill, lambda x, y: col[1] if t0 + (t1 - t0) * 0.28 <= y < t0 + (t1 - t0) * 0.64 else
                (col[0] if y < t0 + (t1 - t0) * 0.28 else col[2]))
    elif layout == "cross":
        c.shape(fill, col[0])
        c.shape(lambda x, y: max(fill(x, y), min(abs(x - mid[0]) - 8, abs(y - mid[1]) - 8)), col[1])
    elif layout == "diamond":
        c.shape(fill, col[0])
        d = [(mid[0], mid[1] - 34), (mid[0] + 36, mid[1]), (mid[0], mid[1] + 34), (mid[0] - 36, mid[1])]
        c.shape(tex.polygon(d), col[1])
        c.shape(tex.circle(mid[0], mid[1], 16), col[2])
        c.shape(tex.polyline(tex.arc(mid[0], mid[1] + 24, 27, 245, 295, 12), 1.6), WHITE)
    elif layout == "sun":
        c.shape(fill, bands(col, True, t0, t1 - 10))
        for i in range(16):
            a = i * math.pi / 8
            r0, r1 = 11, 19 if i % 2 == 0 else 16
            c.shape(tex.polyline([(mid[0] + r0 * math.cos(a), mid[1] + r0 * math.sin(a)),
                                  (mid[0] + r1 * math.cos(a), mid[1] + r1 * math.sin(a))], 1.5), RIM)
        c.shape(tex.circle(mid[0], mid[1], 10), RIM)
    elif layout == "inner_pales":
        c.shape(fill, col[0])
        small = shield(SIZE / 2, top + 24, w - 52, h - 48)
        sl, sr = SIZE / 2 - (w - 52) / 2, SIZE / 2 + (w - 52) / 2
        c.shape(tex.polygon(shield(SIZE / 2, top + 21, w - 46, h - 42)), WHITE)
        c.shape(tex.polygon(small), bands(col[1:], False, sl, sr))
        c.shape(tex.polygon(star(SIZE / 2, top + 13, 6)), WHITE)
    elif layout == "chief_stars":
        chief = t0 + (t1 - t0) * 0.36
        stripes = [col[2] if i % 2 == 0 else col[1] for i in range(7)]
        c.shape(fill, lambda x, y: col[0] if y < chief else bands(stripes, False, left, right)(x, y))
        for i, sx in enumerate((-24, 0, 24)):
            c.shape(tex.polygon(star(mid[0] + sx, t0 + (chief - t0) * 0.55, 9)), WHITE)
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
