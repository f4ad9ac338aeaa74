#!/usr/bin/env python3
"""Checks a screenshot of the team-selection screen or its stadium panel (1280x720 PNG):

  - the background panel covers the screen in its dark navy;
  - the Back and Next buttons are blue in the bottom corners (Next only on the team screen);
  - "team": two crests (their gold rims) left and right of the middle;
    "stadium": three stadium cards, the open one blue on the left.

    check_selection.py team|stadium FILE.png
Prints what it measured; exit code 0 when everything holds, 1 otherwise.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from check_screenshot import read_png  # noqa: E402


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("team", "stadium"):
        print("usage: check_selection.py team|stadium FILE.png", file=sys.stderr)
        return 2
    screen = sys.argv[1]
    w, h, ch, rows = read_png(sys.argv[2])

    def px(x, y):
        r = rows[y]
        return r[x * ch], r[x * ch + 1], r[x * ch + 2]

    def navy(p):
        r, g, b = p
        return b < 90 and b > r + 12 and b >= g and r < 60

    def button_blue(p):
        r, g, b = p
        return b > 140 and b > r * 2.5 and b > g * 1.4

    def gold(p):
        r, g, b = p
        return r > 190 and g > 150 and b < 110

    failures = []
    if (w, h) != (1280, 720):
        failures.append(f"picture is {w}x{h}, not 1280x720")
    grid = [(x, y) for y in range(0, h, 8) for x in range(0, w, 8)]
    share = sum(1 for x, y in grid if navy(px(x, y))) / len(grid)
    print(f"{screen}: {share:.0%} of the picture is the panel's navy")
    if share < 0.4:
        failures.append("the background panel does not cover the screen")

    def blue_share(x0, y0, x1, y1):
        pts = [(x, y) for y in range(y0, y1, 3) for x in range(x0, x1, 3)]
        return sum(1 for x, y in pts if button_blue(px(x, y))) / len(pts)

    corners = {"Back": (60, 620, 260, 680)}
    if screen == "team":
        corners["Next"] = (1020, 620, 1220, 680)
    for name, box in corners.items():
        s = blue_share(*box)
        print(f"{screen}: {name} button {s:.0%} blue")
        if s < 0.5:
            failures.append(f"no {name} button in its corner")

    if screen == "team":
        for side, x0 in (("user", 230), ("opponent", 830)):
            rim = sum(1 for y in range(200, 420, 2) for x in range(x0, x0 + 220, 2) if gold(px(x, y)))
            print(f"team: {rim} gold rim pixels on the {side} crest")
            if rim < 200:
                failures.append(f"no crest on the {side} side")
    else:
        open_card = blue_share(110, 400, 410, 440)
        print(f"stadium: open card {open_card:.0%} blue")
        if open_card < 0.5:
            failures.append("the open stadium's card is not on the left")

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
