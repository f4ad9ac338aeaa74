#!/usr/bin/env python3
"""Writes every texture the window's renderer uses under content/Textures, as PNG files.

Everything is drawn here from shapes and numbers (signed distances with a pixel of
antialiasing, seeded noise), so the pictures are ours and the output is the same on every run:

    python3 tools/content/make_textures.py            # writes content/Textures
    python3 tools/content/make_textures.py --check    # fails if the files on disk are stale

What it makes:
  Pitch/grass_detail     tileable grey grass detail, multiplied into the pitch colour
  Stadium/crowd          a tile of seated spectators for the stands
  Stadium/boards         eight invented advert panels for the pitch boards (512 x 64 each)
  UI/stick, stick_knob   the on-screen stick's base and knob
  UI/pass, shoot, pause, resume   flat round icons of the touch buttons
  bar_power, bar_stamina the bars drawn over the controlled player
  Numbers/<Team>_<n>     white shirt numbers with a dark outline on transparent, for the
                         eight teams and the numbers 1, 2, 5, 8, 9; Numbers/Keeper_1

Python 3 standard library only (PNG written with zlib and struct).
"""

import argparse
import math
import os
import random
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "Textures")

TEAMS = ["France", "England", "Spain", "Brazil", "Argentina", "Italy", "EEUU", "Germany"]
NUMBERS = [1, 2, 5, 8, 9]

# ----------------------------------------------------------------------------------------
# PNG writing


def png_bytes(width, height, channels, rows):
    """rows: a list of bytearrays, width * channels bytes each. Adaptive row filters."""
    def paeth(a, b, c):
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        if pa <= pb and pa <= pc:
            return a
        return b if pb <= pc else c

    raw = bytearray()
    prev = bytearray(width * channels)
    bpp = channels
    for row in rows:
        best = None
        for ftype in range(5):
            out = bytearray(len(row))
            for i, x in enumerate(row):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if ftype == 0:
                    v = x
                elif ftype == 1:
                    v = x - a
                elif ftype == 2:
                    v = x - b
                elif ftype == 3:
                    v = x - ((a + b) >> 1)
                else:
                    v = x - paeth(a, b, c)
                out[i] = v & 0xFF
            score = sum(v if v < 128 else 256 - v for v in out)
            if best is None or score < best[0]:
                best = (score, ftype, out)
        raw.append(best[1])
        raw += best[2]
        prev = row
    colour_type = {1: 0, 2: 4, 3: 2, 4: 6}[channels]

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


# ----------------------------------------------------------------------------------------
# A float RGBA canvas with "over" blending and shapes given as signed distances


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def smooth(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def over(self, x, y, rgb, a):
        if a <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def shape(self, sdf, colour, box=None, alpha=1.0, soft=1.0):
        """Fills where sdf(x, y) < 0 (pixel units, pixel centres at +0.5). colour: rgb or a
        function of (x, y) giving rgb."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                d = sdf(cx, cy)
                cover = clamp01(0.5 - d / soft)
                if cover > 0:
                    rgb = colour(cx, cy) if callable(colour) else colour
                    self.over(x, y, rgb, cover * alpha)

    def save(self, rel, channels=4, bleed=None):
        """bleed: rgb written under fully transparent pixels, so filtering never darkens edges."""
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if bleed is not None and a <= 0.002:
                    r, g, b = bleed
                vals = [r, g, b, a]
                if channels == 1:
                    vals = [(r + g + b) / 3]
                elif channels == 3:
                    vals = [r, g, b]
                row += bytes(int(round(clamp01(v) * 255)) for v in vals)
            rows.append(row)
        return rel, png_bytes(self.w, self.h, channels, rows)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def rounded_box(cx, cy, hw, hh, r):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    ll = vx * vx + vy * vy
    t = 0 if ll == 0 else clamp01((wx * vx + wy * vy) / ll)
    return math.hypot(wx - vx * t, wy - vy * t)


def polyline(points, half):
    def f(x, y):
        return min(seg_dist(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1)) - half
    return f


def polygon(points):
    """Signed distance to a simple polygon (negative inside)."""
    def f(x, y):
        d = min(seg_dist(x, y, *points[i], *points[(i + 1) % len(points)]) for i in range(len(points)))
        inside = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -d if inside else d
    return f


def bbox(points, pad):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def arc(cx, cy, r, a0, a1, steps=16):
    """Points on a circle; angles in degrees, 0 = +x, 90 = down (image y runs down)."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


# ----------------------------------------------------------------------------------------
# Tileable value noise


class Noise:
    def __init__(self, seed, period):
        rnd = random.Random(seed)
        self.period = period
        self.grid = [[rnd.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        p = self.period
        xi, yi = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - xi, y - yi
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = self.grid
        a = g[yi % p][xi % p]
        b = g[yi % p][(xi + 1) % p]
        c = g[(yi + 1) % p][xi % p]
        d = g[(yi + 1) % p][(xi + 1) % p]
        return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy


# ----------------------------------------------------------------------------------------
# Pitch


def grass_detail():
    size = 256
    octaves = [Noise(11, 8), Noise(12, 16), Noise(13, 32), Noise(14, 64)]
    rnd = random.Random(7)
    value = [0.0] * (size * size)
    for y in range(size):
        for x in range(size):
            v = 0.0
            amp = 0.5
            for n in octaves:
                v += amp * n.at(x * n.period / size, y * n.period / size)
                amp *= 0.5
            value[y * size + x] = v / 0.9375
    # Blades: short bright and dark streaks, wrapped at the tile edges.
    for _ in range(2600):
        x0, y0 = rnd.randrange(size), rnd.randrange(size)
        length = rnd.randint(3, 7)
        lean = rnd.uniform(-0.4, 0.4)
        shade = rnd.uniform(-0.22, 0.22)
        for i in range(length):
            x = int(round(x0 + lean * i)) % size
            y = (y0 + i) % size
            value[y * size + x] += shade * (1 - i / length)
    c = Canvas(size, size)
    for i, v in enumerate(value):
        g = clamp01(0.25 + 0.7 * v)
        c.px[i] = [g, g, g, 1]
    return c.save("Pitch/grass_detail.png", channels=1)


# ----------------------------------------------------------------------------------------
# Stadium: crowd and advert boards

SHIRTS = [(0.80, 0.12, 0.14), (0.12, 0.28, 0.72), (0.95, 0.95, 0.95), (0.98, 0.80, 0.10), (0.10, 0.55, 0.25),
          (0.12, 0.12, 0.14), (0.95, 0.45, 0.10), (0.45, 0.68, 0.90), (0.55, 0.15, 0.45), (0.85, 0.85, 0.80)]
SKIN = [(0.93, 0.76, 0.62), (0.80, 0.60, 0.45), (0.62, 0.43, 0.30), (0.45, 0.30, 0.20), (0.98, 0.84, 0.72)]
HAIR = [(0.10, 0.07, 0.05), (0.30, 0.20, 0.10), (0.55, 0.40, 0.20), (0.80, 0.70, 0.45), (0.20, 0.20, 0.20)]


def crowd():
    # 16 seats by 8 rows, 32 x 32 pixels each: a row riser, the seat back and (mostly) a person.
    w, h, cell = 512, 256, 32
    rnd = random.Random(21)
    c = Canvas(w, h, (0.20, 0.22, 0.28, 1))
    for row in range(h // cell):
        y0 = row * cell
        # Concrete step at the bottom of the row, seat backs above it.
        c.shape(lambda x, y: max(y0 + 27 - y, y - (y0 + 32)), (0.42, 0.42, 0.44), (0, y0 + 26, w, y0 + 32))
        for seat in range(w // cell):
            x0 = seat * cell + rnd.uniform(-2, 2)
            cx = x0 + cell / 2
            c.shape(rounded_box(cx, y0 + 21, 11, 6, 3), (0.16, 0.30, 0.55), (x0, y0 + 13, x0 + cell, y0 + 28))
            if rnd.random() < 0.12:
                continue  # an empty seat
            shirt = rnd.choice(SHIRTS)
            shirt = tuple(clamp01(v * rnd.uniform(0.8, 1.1)) for v in shirt)
            skin = rnd.choice(SKIN)
            dy = rnd.uniform(-3, 1)
            body_top = y0 + 14 + dy
            if rnd.random() < 0.25:  # arms up
                for side in (-1, 1):
                    c.shape(polyline([(cx + side * 8, body_top + 4), (cx + side * 11, body_top - 8)], 2.2), skin,
                            (cx - 16, body_top - 14, cx + 16, body_top + 8))
            c.shape(rounded_box(cx, body_top + 8, 9, 8, 4), lambda x, y, s=shirt, t=body_top:
                    mix(s, (s[0] * 0.6, s[1] * 0.6, s[2] * 0.6), clamp01((y - t) / 18)),
                    (cx - 12, body_top - 2, cx + 12, y0 + 30))
            c.shape(circle(cx, body_top - 2, 5.2), skin, (cx - 8, body_top - 9, cx + 8, body_top + 5))
            if rnd.random() < 0.8:
                hair = rnd.choice(HAIR)
                c.shape(lambda x, y, hx=cx, hy=body_top - 2: max(math.hypot(x - hx, y - hy) - 5.4, y - (hy - 1.5)),
                        hair, (cx - 8, body_top - 9, cx + 8, body_top))
            if rnd.random() < 0.1:  # a scarf held up
                sc = rnd.choice(SHIRTS)
                c.shape(rounded_box(cx, body_top - 9, 10, 2.2, 1), sc, (cx - 12, body_top - 13, cx + 12, body_top - 5))
    return c.save("Stadium/crowd.png", channels=3)


# A 5 x 7 block alphabet for the invented advert words.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


def block_text(c, text, cx, cy, cell, colour, y_off, shadow=None):
    width = len(text) * 6 * cell - cell
    x0 = cx - width / 2
    top = y_off + cy - 3.5 * cell
    for k, ch in enumerate(text):
        rows = GLYPHS[ch]
        for r, bits in enumerate(rows):
            for q, bit in enumerate(bits):
                if bit != "1":
                    continue
                bx = x0 + (k * 6 + q) * cell + cell / 2
                by = top + r * cell + cell / 2
                box = (bx - cell, by - cell, bx + cell, by + cell)
                if shadow:
                    c.shape(rounded_box(bx + cell * 0.25, by + cell * 0.25, cell * 0.5, cell * 0.5, cell * 0.2),
                            shadow, box, alpha=0.5)
                c.shape(rounded_box(bx, by, cell * 0.52, cell * 0.52, cell * 0.18), colour, box)


def boards():
    w, ph = 512, 64
    c = Canvas(w, ph * 8, (0, 0, 0, 1))

    def band(i, top, bottom):
        y0 = i * ph
        c.shape(lambda x, y: max(y0 - y, y - (y0 + ph)), lambda x, y: mix(top, bottom, (y - y0) / ph),
                (0, y0, w, y0 + ph))
        return y0

    # 0: deep blue with a yellow stripe, "FIVE A SIDE"
    y0 = band(0, (0.10, 0.25, 0.70), (0.04, 0.10, 0.35))
    c.shape(lambda x, y: abs(y - (y0 + 54)) - 3, (1.0, 0.82, 0.10), (0, y0 + 48, w, y0 + 60))
    block_text(c, "FIVE A SIDE", w / 2, ph / 2 - 3, 5, (1, 1, 1), y0, (0, 0, 0.2))
    # 1: red with white rings, "GOAL"
    y0 = band(1, (0.85, 0.12, 0.12), (0.55, 0.05, 0.08))
    for k in range(6):
        cx = 40 + k * 88
        if 150 < cx < 360:
            continue
        c.shape(ring(cx, y0 + 32, 18, 3.5), (1, 1, 1), (cx - 24, y0 + 6, cx + 24, y0 + 58), alpha=0.85)
    block_text(c, "GOAL", w / 2, ph / 2, 6, (1, 1, 1), y0, (0.3, 0, 0))
    # 2: lime chevrons, "PLAY"
    y0 = band(2, (0.35, 0.75, 0.15), (0.15, 0.45, 0.08))
    for k in range(9):
        x = -20 + k * 64
        if 170 < x < 330:
            continue
        c.shape(polyline([(x, y0 + 12), (x + 18, y0 + 32), (x, y0 + 52)], 5), (0.92, 1.0, 0.75),
                (x - 8, y0, x + 30, y0 + ph), alpha=0.8)
    block_text(c, "PLAY", w / 2, ph / 2, 6, (1, 1, 1), y0, (0, 0.2, 0))
    # 3: sunset orange with waves, "KICK OFF"
    y0 = band(3, (1.0, 0.60, 0.10), (0.85, 0.25, 0.15))
    for k in range(3):
        yy = y0 + 44 + k * 7
        c.shape(lambda x, y, yy=yy: abs(y - (yy + 3 * math.sin(x / 14.0 + k))) - 1.6, (1, 0.92, 0.7),
                (0, yy - 6, w, yy + 6), alpha=0.7)
    block_text(c, "KICK OFF", w / 2, ph / 2 - 6, 5, (1, 1, 1), y0, (0.4, 0.1, 0))
    # 4: navy with stars, "5 V 5"
    y0 = band(4, (0.06, 0.08, 0.22), (0.02, 0.03, 0.10))

    def star(cx, cy, r):
        pts = []
        for k in range(10):
            a = math.radians(-90 + k * 36)
            rr = r if k % 2 == 0 else r * 0.45
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return pts
    for k, cx in enumerate([40, 100, 412, 472]):
        pts = star(cx, y0 + 32, 16 if k % 2 == 0 else 11)
        c.shape(polygon(pts), (1.0, 0.85, 0.2), bbox(pts, 2))
    block_text(c, "5 V 5", w / 2, ph / 2, 6, (1, 1, 1), y0)
    # 5: white with red and blue diagonals, "HAT TRICK"
    y0 = band(5, (0.97, 0.97, 0.97), (0.86, 0.86, 0.88))
    for k in range(4):
        for side, col in ((0, (0.85, 0.1, 0.15)), (1, (0.1, 0.25, 0.7))):
            x = 8 + k * 22 if side == 0 else w - 80 + k * 22
            c.shape(lambda px, py, x=x, y0=y0: abs((px - x) - (py - y0) * 0.5) - 5, col, (x - 8, y0, x + 44, y0 + ph))
    block_text(c, "HAT TRICK", w / 2, ph / 2, 5, (0.1, 0.15, 0.45), y0)
    # 6: purple with a ball mark, "FAIR PLAY"
    y0 = band(6, (0.45, 0.18, 0.60), (0.25, 0.08, 0.38))
    for cx in (44, 468):
        c.shape(circle(cx, y0 + 32, 20), (1, 1, 1), (cx - 24, y0 + 8, cx + 24, y0 + 56))
        pts = [(cx + 8 * math.cos(math.radians(-90 + 72 * k)), y0 + 32 + 8 * math.sin(math.radians(-90 + 72 * k)))
               for k in range(5)]
        c.shape(polygon(pts), (0.2, 0.08, 0.3), bbox(pts, 2))
    block_text(c, "FAIR PLAY", w / 2, ph / 2, 5, (1, 1, 1), y0, (0.1, 0, 0.2))
    # 7: teal with triangles, "FRESH"
    y0 = band(7, (0.05, 0.65, 0.65), (0.02, 0.38, 0.42))
    for k in range(8):
        x = 10 + k * 66
        if 150 < x < 360:
            continue
        pts = [(x, y0 + 52), (x + 22, y0 + 12), (x + 44, y0 + 52)]
        c.shape(polygon(pts), (0.75, 1.0, 0.95), bbox(pts, 2), alpha=0.55)
    block_text(c, "FRESH", w / 2, ph / 2, 6, (1, 1, 1), y0, (0, 0.2, 0.2))
    return c.save("Stadium/boards.png", channels=3)


# ----------------------------------------------------------------------------------------
# UI


def stick():
    s = 256
    c = Canvas(s, s)
    m = s / 2
    c.shape(circle(m, m, 118), (0.05, 0.07, 0.12), alpha=0.45)
    c.shape(ring(m, m, 116, 4), (1, 1, 1), alpha=0.9)
    c.shape(ring(m, m, 60, 1.5), (1, 1, 1), alpha=0.35)
    for k in range(4):
        a = math.radians(k * 90)
        ux, uy = math.cos(a), math.sin(a)
        vx, vy = -uy, ux
        tip = (m + ux * 102, m + uy * 102)
        p1 = (m + ux * 84 + vx * 14, m + uy * 84 + vy * 14)
        p2 = (m + ux * 84 - vx * 14, m + uy * 84 - vy * 14)
        c.shape(polygon([tip, p1, p2]), (1, 1, 1), bbox([tip, p1, p2], 2), alpha=0.9)
    return c.save("UI/stick.png", bleed=(1, 1, 1))


def stick_knob():
    s = 128
    c = Canvas(s, s)
    m = s / 2
    c.shape(circle(m + 2, m + 4, 56), (0, 0, 0), alpha=0.3, soft=4)
    c.shape(circle(m, m, 54), lambda x, y: mix((1, 1, 1), (0.72, 0.76, 0.84), clamp01((y - 10) / 108)))
    c.shape(ring(m, m, 52, 2.5), (0.55, 0.6, 0.7))
    c.shape(circle(m, m, 22), (0.8, 0.84, 0.9), alpha=0.6)
    return c.save("UI/stick_knob.png", bleed=(1, 1, 1))


def round_button(top, bottom):
    s = 128
    c = Canvas(s, s)
    m = s / 2
    c.shape(circle(m + 1, m + 3, 60), (0, 0, 0), alpha=0.35, soft=3)
    c.shape(circle(m, m, 58), lambda x, y: mix(top, bottom, clamp01((y - 6) / 116)))
    c.shape(ring(m, m, 56, 2.5), (1, 1, 1), alpha=0.75)
    return c, m


def ball_icon(c, cx, cy, r, body=(1, 1, 1), patch=(0.12, 0.15, 0.25)):
    c.shape(circle(cx, cy, r), body, (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2))
    pts = [(cx + r * 0.42 * math.cos(math.radians(-90 + 72 * k)), cy + r * 0.42 * math.sin(math.radians(-90 + 72 * k)))
           for k in range(5)]
    c.shape(polygon(pts), patch, bbox(pts, 2))
    for k in range(5):
        a = math.radians(-90 + 72 * k)
        x0, y0 = cx + r * 0.42 * math.cos(a), cy + r * 0.42 * math.sin(a)
        x1, y1 = cx + r * 0.95 * math.cos(a), cy + r * 0.95 * math.sin(a)
        c.shape(polyline([(x0, y0), (x1, y1)], r * 0.07), patch, (min(x0, x1) - 4, min(y0, y1) - 4,
                                                                   max(x0, x1) + 4, max(y0, y1) + 4))


def pass_icon():
    c, m = round_button((0.25, 0.78, 0.42), (0.06, 0.45, 0.22))
    # A ball and an arrow leading away from it: pass.
    ball_icon(c, 40, 78, 15)
    pts = [(58, 70), (84, 52)]
    c.shape(polyline(pts, 5.5), (1, 1, 1), (50, 40, 100, 80))
    head = [(98, 42), (74, 44), (88, 64)]
    c.shape(polygon(head), (1, 1, 1), bbox(head, 2))
    return c.save("UI/pass.png", bleed=(1, 1, 1))


def shoot_icon():
    c, m = round_button((1.0, 0.45, 0.25), (0.72, 0.10, 0.10))
    # A ball with speed lines: shoot.
    ball_icon(c, 76, 62, 22)
    for k, (y, length) in enumerate([(46, 26), (62, 34), (78, 26)]):
        c.shape(polyline([(46 - length, y), (46, y)], 4), (1, 1, 1), (10, y - 6, 52, y + 6), alpha=0.95)
    return c.save("UI/shoot.png", bleed=(1, 1, 1))


def pause_icon():
    s = 128
    c = Canvas(s, s)
    m = s / 2
    c.shape(circle(m + 1, m + 3, 58), (0, 0, 0), alpha=0.3, soft=3)
    c.shape(circle(m, m, 56), (0.06, 0.09, 0.2), alpha=0.8)
    c.shape(ring(m, m, 54, 2.5), (1, 1, 1), alpha=0.85)
    for x in (m - 13, m + 13):
        c.shape(rounded_box(x, m, 7, 22, 3), (1, 1, 1))
    return c.save("UI/pause.png", bleed=(1, 1, 1))


def resume_icon():
    s = 128
    c = Canvas(s, s)
    m = s / 2
    c.shape(circle(m + 1, m + 3, 58), (0, 0, 0), alpha=0.3, soft=3)
    c.shape(circle(m, m, 56), (0.06, 0.09, 0.2), alpha=0.8)
    c.shape(ring(m, m, 54, 2.5), (1, 1, 1), alpha=0.85)
    tri = [(m - 14, m - 24), (m + 24, m), (m - 14, m + 24)]
    c.shape(polygon(tri), (1, 1, 1), bbox(tri, 2))
    return c.save("UI/resume.png", bleed=(1, 1, 1))


def bar(name, left, right):
    w, h = 128, 16
    c = Canvas(w, h)
    c.shape(rounded_box(w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, 7), (0.05, 0.05, 0.08), alpha=0.85)
    c.shape(rounded_box(w / 2, h / 2, w / 2 - 2.5, h / 2 - 2.5, 5),
            lambda x, y: mix(mix(left, right, x / w), (1, 1, 1), 0.45 * clamp01((8 - y) / 6)))
    return c.save(name, bleed=(1, 1, 1))


# ----------------------------------------------------------------------------------------
# Shirt numbers: bold stroked digits, white over a dark outline


def digit_strokes(n):
    """Polylines in a 0..1 box (x right, y down)."""
    if n == 1:
        return [[(0.58, 0.02), (0.58, 0.98)], [(0.58, 0.04), (0.30, 0.24)]]
    if n == 2:
        return [arc(0.5, 0.28, 0.27, 190, 360, 14) + [(0.74, 0.42), (0.22, 0.97), (0.80, 0.97)]]
    if n == 5:
        return [[(0.78, 0.04), (0.28, 0.04), (0.24, 0.45)], arc(0.50, 0.66, 0.29, 235, 495, 20)[:-4]]
    if n == 8:
        return [arc(0.5, 0.26, 0.22, 0, 360, 24), arc(0.5, 0.72, 0.26, 0, 360, 24)]
    if n == 9:
        return [arc(0.5, 0.32, 0.27, 0, 360, 24), [(0.77, 0.32), (0.74, 0.62), (0.62, 0.88), (0.34, 0.98)]]
    raise ValueError(n)


def number_texture(n):
    w, h = 48, 64
    c = Canvas(w, h)
    pad_x, pad_y = 7, 6
    strokes = [[(pad_x + x * (w - 2 * pad_x), pad_y + y * (h - 2 * pad_y)) for x, y in s] for s in digit_strokes(n)]
    for half, colour in ((6.8, (0.06, 0.07, 0.12)), (4.2, (1, 1, 1))):
        for s in strokes:
            c.shape(polyline(s, half), colour, bbox(s, half + 2))
    return c, (0.06, 0.07, 0.12)


# ----------------------------------------------------------------------------------------


def build():
    files = [grass_detail(), crowd(), boards(), stick(), stick_knob(), pass_icon(), shoot_icon(), pause_icon(),
             resume_icon(), bar("bar_power.png", (1.0, 0.85, 0.1), (0.95, 0.15, 0.1)),
             bar("bar_stamina.png", (1, 1, 1), (0.85, 0.85, 0.85))]
    for n in NUMBERS:
        c, bleed = number_texture(n)
        rel, data = c.save("Numbers/tmp.png", bleed=bleed)
        for team in TEAMS:
            files.append((f"Numbers/{team}_{n}.png", data))
        if n == 1:
            files.append(("Numbers/Keeper_1.png", data))
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="fail if the files on disk differ from the output")
    args = ap.parse_args()
    files = build()
    stale = []
    total = 0
    for rel, data in files:
        path = os.path.join(OUT, rel)
        total += len(data)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old == data:
            continue
        if args.check:
            stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("stale textures: " + ", ".join(stale), file=sys.stderr)
        return 1
    print(f"{len(files)} textures, {total / 1024:.0f} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
