#!/usr/bin/env python3
"""Checks a screenshot of the match, or with --menu one of the main menu (1280x720 PNGs written
by `football --screenshot`). The match:

  - the pitch is green in the lower middle of the picture;
  - players of both kits are drawn: pixels near the home kit (red) and the away kit (blue)
    that stand on the pitch, with grass close by on their left and on their right (so that
    the crowd and the advert boards, which have red and blue too, do not count);
  - the score bar of the HUD is there: a dark panel at the top centre.

The main menu of a fresh install (--menu), in any window from 16:9 to 21:9:

  - the stadium is behind it: pitch green in the middle band on both sides of the buttons;
  - the three mode buttons in the centre column: quick match and career in their locked grey-
    green, training in the screens' button blue; the keyboard focus (a gold rim) round quick match;
  - the row of six blue buttons along the bottom and the title's white letters at the top.

Prints what it measured; exit code 0 when everything holds, 1 otherwise.
Python 3 standard library only.
"""

import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat = 8, b""
    width = height = channels = 0
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or colour not in (2, 6):
                raise ValueError("only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif tag == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def share_of(points, test, px):
    return sum(1 for x, y in points if test(px(x, y))) / len(points)


def check_menu(w, h, px):
    """The menu is laid out on a 1280x720 reference scaled by the smaller of the two ratios and
    anchored to the screen's centre, top and bottom, so any window from 16:9 to 21:9 is checked
    at the same places of the layout."""
    failures = []
    k = min(w / 1280, h / 720)
    if not (16 / 9 - 0.01 <= w / h <= 21 / 9 + 0.05):
        return [f"picture is {w}x{h}, not between 16:9 and 21:9"]

    def place(x, y, anchor):
        """Reference point (x, y) of a 1280x720 layout, y down, kept to `anchor` of the screen."""
        ax = w / 2 + (x - 640) * k
        if anchor == "top":
            return ax, y * k
        if anchor == "bottom":
            return ax, h - (720 - y) * k
        return ax, h / 2 + (y - 360) * k

    def box(cx, cy, hw, hh, step=3, anchor="centre"):
        x0, y0 = place(cx - hw, cy - hh, anchor)
        x1, y1 = place(cx + hw, cy + hh, anchor)
        sx = max(1, int(step * k))
        return [(x, y) for y in range(int(y0), int(y1), sx) for x in range(int(x0), int(x1), sx)]

    def button_blue(p):
        r, g, b = p
        return b > 120 and b > r * 2.2 and b > g * 1.3

    def locked_green(p):
        r, g, b = p
        return 25 < g < 170 and g > r * 1.25 and g > b * 1.1

    def gold(p):
        r, g, b = p
        return r > 200 and g > 140 and b < 110

    def white(p):
        return min(p) > 215

    def grass(p):
        r, g, b = p
        return g > 55 and g > r * 1.12 and g > b * 1.12

    row = []
    for i in range(6):
        for dx in range(-70, 71, 10):
            x, y = place(140 + 200 * i + dx, 640, "bottom")
            row.append((int(x), int(y)))
    checks = [
        # name, points, test, least share
        ("pitch left of the buttons", box(150, 420, 100, 40), grass, 0.5),
        ("pitch right of the buttons", box(1130, 420, 100, 40), grass, 0.3),
        ("quick match button", box(640, 265, 180, 20), locked_green, 0.4),
        ("career button", box(640, 375, 180, 20), locked_green, 0.4),
        ("training button", box(640, 485, 180, 20), button_blue, 0.6),
        ("focus rim above quick match", box(640, 213, 200, 2, 2), gold, 0.5),
        ("bottom row of buttons", row, button_blue, 0.6),
        ("title letters", box(680, 75, 290, 25, 2, "top"), white, 0.08),
    ]
    for name, points, test, least in checks:
        points = [(x, y) for x, y in points if 0 <= x < w and 0 <= y < h]
        share = share_of(points, test, px) if points else 0
        print(f"menu {w}x{h}: {name}: {share:.0%}")
        if share < least:
            failures.append(f"{name}: {share:.0%}, expected at least {least:.0%}")
    return failures


def main():
    args = sys.argv[1:]
    menu = bool(args) and args[0] == "--menu"
    if menu:
        args = args[1:]
    if len(args) != 1:
        print("usage: check_screenshot.py [--menu] FILE.png", file=sys.stderr)
        return 2
    w, h, ch, rows = read_png(args[0])

    def px(x, y):
        r = rows[y]
        return r[x * ch], r[x * ch + 1], r[x * ch + 2]

    if menu:
        failures = check_menu(w, h, px)
        for f in failures:
            print("FAIL: " + f)
        return 1 if failures else 0

    def grass(p):
        r, g, b = p
        return g > 55 and g > r * 1.12 and g > b * 1.12

    def red_kit(p):
        r, g, b = p
        return r > 100 and r > g * 1.9 and r > b * 1.6

    def blue_kit(p):
        r, g, b = p
        return b > 100 and b > r * 1.5 and b > g * 1.2

    failures = []
    if (w, h) != (1280, 720):
        failures.append(f"picture is {w}x{h}, not 1280x720")

    # The lower middle, between the on-screen stick and the buttons.
    region = [(x, y) for y in range(int(h * 0.55), int(h * 0.95), 4) for x in range(int(w * 0.25), int(w * 0.72), 4)]
    green = sum(1 for x, y in region if grass(px(x, y)))
    share = green / len(region)
    print(f"pitch: {share:.0%} of the lower middle is grass green")
    if share < 0.5:
        failures.append("the lower middle of the picture is not pitch green")

    # Kit pixels on the pitch: grass within `reach` pixels on both sides in the same row.
    reach = 18
    red = blue = 0
    for y in range(0, h):
        row_grass = [grass(px(x, y)) for x in range(w)]
        left_seen = [-10 ** 6] * w
        last = -10 ** 6
        for x in range(w):
            if row_grass[x]:
                last = x
            left_seen[x] = last
        right_seen = [10 ** 6] * w
        last = 10 ** 6
        for x in range(w - 1, -1, -1):
            if row_grass[x]:
                last = x
            right_seen[x] = last
        for x in range(w):
            if row_grass[x] or x - left_seen[x] > reach or right_seen[x] - x > reach:
                continue
            p = px(x, y)
            if red_kit(p):
                red += 1
            elif blue_kit(p):
                blue += 1
    print(f"kits: {red} red (home) and {blue} blue (away) pixels on the pitch")
    if red < 150:
        failures.append("too few home-kit (red) pixels on the pitch")
    if blue < 150:
        failures.append("too few away-kit (blue) pixels on the pitch")

    # The score bar: the empty left end of the panel at the top centre (the home crest, the
    # score, the away crest and the clock are further right).
    bar = [(x, y) for y in range(int(h * 0.035), int(h * 0.085), 2) for x in range(int(w * 0.335), int(w * 0.37), 2)]
    dark = sum(1 for x, y in bar if max(px(x, y)) < 80)
    share = dark / len(bar)
    print(f"score bar: {share:.0%} of its left part is dark")
    if share < 0.85:
        failures.append("no dark score bar at the top centre")

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
