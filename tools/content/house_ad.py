"""The house card that stands for an advertisement, for every screen that can ask for one.

The card is ours: full screen and modal over everything else of the screen, the game's own
artwork and a close button that is the screen's way back while it shows. A rewarded ad counts
down on it ("REWARD IN 5"); the AdCard component fills the line and shows the card whenever
the advertising layer has one up. Put it last on the canvas so it draws on top.
"""

PANEL = [0.05, 0.08, 0.2, 0.97]
BUTTON = [0.1, 0.35, 0.75, 0.95]
GOLD = [1, 0.84, 0.3, 1]


def _rect(amin, amax, omin, omax):
    return {"type": "UIRect", "anchorMin": amin, "anchorMax": amax, "offsetMin": omin, "offsetMax": omax}


def _at(x, y, w, h, anchor=(0.5, 0.5)):
    return _rect(list(anchor), list(anchor), [x - w / 2, y - h / 2], [x + w / 2, y + h / 2])


def _ui(name, comps, children=None, active=True):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def _text(name, where, words, size, colour=None):
    t = {"type": "UIText", "text": words, "fontSize": size}
    if colour:
        t["color"] = colour
    return _ui(name, [where, t])


def ad_card(canvas_path="Canvas"):
    path = f"{canvas_path}/AdCard"
    full = _rect([0, 0], [1, 1], [0, 0], [0, 0])
    card = _ui("Card", [full, {"type": "UIImage", "color": [0.01, 0.02, 0.06, 0.96], "blocksPointers": True}], [
        _ui("Box", [_at(0, 0, 900, 520), {"type": "UIImage", "color": PANEL}], [
            _ui("Band", [_at(0, 200, 900, 120), {"type": "UIImage", "color": [0.04, 0.5, 0.22, 1]}]),
            _ui("Ball", [_at(-330, 200, 92, 92), {"type": "UIImage", "sprite": "Textures/UI/logo_ball"}]),
            _text("Title", _at(40, 200, 640, 80), "FIVE-A-SIDE FOOTBALL", 52),
            _text("Body", _at(0, 50, 820, 150),
                  "A word from the studio that made this game.\nNo tracking, no network: this card is ours.\nThanks for playing!", 30),
            _text("Countdown", _at(0, -90, 700, 60), "REWARD IN 5", 40, GOLD),
            _ui("Close", [_at(0, -190, 300, 84), {"type": "UIImage", "color": BUTTON},
                          {"type": "UIText", "text": "SKIP", "fontSize": 36},
                          {"type": "UIButton", "isBack": True,
                           "onClick": [{"target": path, "component": "AdCard", "op": "Close"}]}]),
        ]),
    ], active=False)
    return _ui("AdCard", [full, {"type": "AdCard", "card": f"{path}/Card", "countdown": f"{path}/Card/Box/Countdown",
                                 "closeLabel": f"{path}/Card/Box/Close"}], [card])
