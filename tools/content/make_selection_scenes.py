#!/usr/bin/env python3
"""Writes the team and stadium selection content:

  content/scenes/SelectTeams.json      the team-selection screen, its change-team panel with the
                                       3D kit preview, and the stadium panel
  content/stadiums.json                the look of each stadium, read by the match ("Selected_Stadium")
  content/Textures/player_<Team>_texture.png   the menu showcase's kit textures

The screens are laid out against a 1280 x 720 reference screen; anchors keep them centred on
any window from 16:9 to 21:9. Run from the repository root:
    python3 tools/content/make_selection_scenes.py
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
import make_textures as tex  # noqa: E402

TEAMS = ["France", "England", "Spain", "Brazil", "Argentina", "Italy", "EEUU", "Germany"]
CRESTS = [f"Textures/Crests/{t}" for t in TEAMS]
# Slot 0 is open from the start and slot 1 always; the rest are bought in order, each buy button
# showing once the slot before it is open.
TEAM_PRICES = [0, 0, 300, 400, 500, 600, 800, 1000]

PANEL = [0.05, 0.08, 0.2, 0.92]
BUTTON = [0.1, 0.35, 0.75, 0.95]
GLOW = [1.0, 0.82, 0.2, 0.95]
LOCK = [0.02, 0.03, 0.08, 0.82]
BUY = [0.85, 0.55, 0.1, 0.95]
TEXT = 36
TITLE = 56

# Stadium n is entry n of the list; stadium 1 is always open, so it is the plain day ground the
# match had before there was a choice. Light and ambient values are linear intensities.
STADIUMS = [
    {"name": "Night", "title": "FLOODLIT NIGHT", "price": 500, "swatch": ([0.02, 0.03, 0.1, 1], [0.16, 0.42, 0.2, 1]),
     "look": {
         "zenith": [0.01, 0.015, 0.05], "horizon": [0.07, 0.09, 0.18], "clouds": 0.35, "cloudWhite": 0.1,
         "stars": 1.0, "sunGlow": 0.0,
         "lightDirection": [0.15, 1.0, 0.1], "lightColor": [0.62, 0.7, 0.88], "ambientSky": [0.05, 0.06, 0.12],
         "ambientGround": [0.03, 0.04, 0.04], "fogDensity": 0.013,
         "grassA": [0.09, 0.3, 0.17], "grassB": [0.12, 0.36, 0.21], "surround": [0.08, 0.16, 0.12], "plaza": [0.08, 0.09, 0.1],
         "stands": [[0.3, 0.05, 0.08], [0.2, 0.21, 0.24], [0.5, 0.5, 0.6], [0.18, 0.04, 0.06], [0.16, 0.17, 0.2],
                    [0.12, 0.13, 0.16]],
         "boardFrame": [0.05, 0.05, 0.07], "boardBack": [0.12, 0.04, 0.06], "advertTint": [1.0, 1.0, 1.0],
         "advertLit": 0.0, "floodlights": True, "lampsOn": True, "hall": False}},
    {"name": "Day", "title": "CITY STADIUM", "price": 0, "swatch": ([0.45, 0.65, 0.92, 1], [0.26, 0.54, 0.19, 1]),
     "look": {
         "zenith": [0.2, 0.38, 0.81], "horizon": [0.75, 0.83, 0.93], "clouds": 0.7, "cloudWhite": 1.0,
         "stars": 0.0, "sunGlow": 1.0,
         "lightDirection": [-0.45, 0.8, -0.4], "lightColor": [1.0, 0.94, 0.84], "ambientSky": [0.34, 0.4, 0.5],
         "ambientGround": [0.12, 0.15, 0.1], "fogDensity": 0.0095,
         "grassA": [0.24, 0.5, 0.17], "grassB": [0.29, 0.57, 0.21], "surround": [0.2, 0.36, 0.22], "plaza": [0.41, 0.42, 0.41],
         "stands": [[0.1, 0.2, 0.45], [0.55, 0.56, 0.58], [1, 1, 1], [0.14, 0.22, 0.42], [0.5, 0.52, 0.56],
                    [0.46, 0.49, 0.54]],
         "boardFrame": [0.1, 0.11, 0.14], "boardBack": [0.16, 0.2, 0.32], "advertTint": [1, 1, 1],
         "advertLit": 0.35, "floodlights": True, "lampsOn": False, "hall": False}},
    {"name": "Hall", "title": "INDOOR ARENA", "price": 1000, "swatch": ([0.3, 0.3, 0.34, 1], [0.12, 0.55, 0.42, 1]),
     "look": {
         "zenith": [0.18, 0.18, 0.2], "horizon": [0.3, 0.3, 0.33], "clouds": 0.0, "cloudWhite": 0.0,
         "stars": 0.0, "sunGlow": 0.0,
         "lightDirection": [0.05, 1.0, 0.2], "lightColor": [0.9, 0.88, 0.82], "ambientSky": [0.4, 0.4, 0.42],
         "ambientGround": [0.16, 0.15, 0.14], "fogDensity": 0.004,
         "grassA": [0.12, 0.52, 0.38], "grassB": [0.15, 0.58, 0.43], "surround": [0.2, 0.3, 0.55], "plaza": [0.3, 0.3, 0.32],
         "stands": [[0.78, 0.4, 0.08], [0.42, 0.42, 0.44], [1.0, 0.86, 0.7], [0.7, 0.33, 0.06], [0.36, 0.36, 0.38],
                    [0.32, 0.32, 0.34]],
         "boardFrame": [0.12, 0.12, 0.13], "boardBack": [0.5, 0.24, 0.05], "advertTint": [1, 1, 1],
         "advertLit": 0.15, "floodlights": False, "lampsOn": False, "hall": True,
         "hallWalls": [0.5, 0.52, 0.56], "hallRoof": [0.3, 0.31, 0.34]}},
]
# Left to right on the panel: the open day ground first.
STADIUM_ORDER = [1, 0, 2]


def obj(name, components=None, children=None, active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    o.update(extra)
    return o


def rect(amin, amax, omin, omax):
    return {"type": "UIRect", "anchorMin": amin, "anchorMax": amax, "offsetMin": omin, "offsetMax": omax}


def centred(x, y, w, h, anchor=(0.5, 0.5)):
    return rect(list(anchor), list(anchor), [x - w / 2, y - h / 2], [x + w / 2, y + h / 2])


FULL = rect([0, 0], [1, 1], [0, 0], [0, 0])


def image(color=None, sprite=None):
    c = {"type": "UIImage"}
    if color is not None:
        c["color"] = color
    if sprite:
        c["sprite"] = sprite
    return c


def text(t, size=TEXT, color=None, alignment=None):
    c = {"type": "UIText", "text": t, "fontSize": size}
    if color:
        c["color"] = color
    if alignment is not None:
        c["alignment"] = alignment
    return c


def bind(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, label, at, size, bindings, back=False, color=BUTTON, font=TEXT, anchor=(0.5, 0.5), active=True,
           children=None):
    ui = {"type": "UIButton", "onClick": bindings}
    if back:
        ui["isBack"] = True
    return obj(name, [centred(at[0], at[1], size[0], size[1], anchor), image(color), text(label, font), ui],
               children=children, active=active)


def label(name, t, at, size, font=TEXT, color=None, anchor=(0.5, 0.5), active=True, alignment=None):
    return obj(name, [centred(at[0], at[1], size[0], size[1], anchor), text(t, font, color, alignment)], active=active)


TS = "Canvas"  # the object that carries Team_Selection; the panels it hides and shows lie below it
TEAM_PANEL = "Canvas/TeamPanel"


def roster_names(team):
    root = ET.parse(os.path.join("content", "Teams", team + ".xml")).getroot()
    players = root.find("players")
    return [p.get("name") for p in list(players)[1:]]


def team_panel():
    call = lambda op: [bind(TS, "Team_Selection", op)]  # noqa: E731
    return obj("TeamPanel", [FULL, image(PANEL)], [
        label("Title", "YOUR MATCH", (0, 300), (900, 80), TITLE),
        label("YourLabel", "YOUR TEAM", (-300, 215), (420, 50)),
        obj("YourIcon", [centred(-300, 70, 210, 210), image(sprite=CRESTS[0])]),
        obj("YourName", [centred(-300, -65, 340, 50), text("", 36), {"type": "SavedText", "key": "Local"}]),
        button("ChangeTeam", "CHANGE TEAM", (-300, -160), (340, 84), call("Open_Change_Team_Panel")),
        label("Versus", "VS", (0, 70), (160, 90), TITLE, color=[1, 0.82, 0.2, 1]),
        label("OpponentLabel", "OPPONENT", (300, 215), (420, 50)),
        obj("Scroller", [centred(300, 70, 210, 210), image(sprite=CRESTS[0]), {"type": "SpriteCycle", "sprites": CRESTS}]),
        obj("OpponentIcon", [centred(300, 70, 210, 210), image(sprite=CRESTS[0])], [
            obj("Name", [centred(0, -135, 340, 50), text("", 36), {"type": "SavedText", "key": "Visit"}])], active=False),
        label("Drawing", "DRAWING...", (300, -65), (340, 50), color=[0.75, 0.8, 0.95, 1]),
        button("Back", "BACK", (160, 70), (260, 96), call("Back_Button_Pressed"), back=True, anchor=(0, 0)),
        button("Next", "NEXT", (-160, 70), (260, 96), call("TeamSelection_Next_Button_Pressed"), anchor=(1, 0)),
    ])


def slot(i):
    team = TEAMS[i]
    x = -285 + (i % 4) * 190
    y = 120 - (i // 4) * 210
    bindings = [bind(TS, "Team_Selection", "Change_Your_Team_by_String", team),
                bind(TS, "Team_Selection", "Change_Your_Team_by_Int", i),
                bind("Canvas/ChangeTeamPanel/Preview/Crest", "SelectTeamManager", "ShowTeam", i)]
    price = TEAM_PRICES[i]
    buy = button("Buy", f"BUY {price}", (0, -55), (160, 60), [bind(TS, "Team_Selection", "BuyTeam", i)], color=BUY,
                 font=26, active=False)
    # The lock swallows presses on the slot under it (its button has no bindings).
    lock = obj("Lock", [rect([0, 0], [1, 1], [0, 0], [0, 0]), image(LOCK), {"type": "UIButton", "onClick": []}],
               [buy, label("Locked", "LOCKED", (0, 20), (160, 40), 24, color=[1, 0.82, 0.2, 1])], active=i > 0)
    return obj(f"Slot{i}", [centred(x, y, 170, 190), image(BUTTON), {"type": "UIButton", "onClick": bindings},
                            {"type": "Team", "nameTeam": team}], [
        obj("Glow", [rect([0, 0], [1, 1], [-6, -6], [6, 6]), image(GLOW)], active=False),
        obj("Crest", [centred(0, 22, 110, 110), image(sprite=CRESTS[i])]),
        label("Name", team.upper(), (0, -62), (170, 40), 26),
        lock])


def change_panel():
    manager = {"type": "SelectTeamManager", "localOrVisiting_PlayerSetting": "Local", "shields": CRESTS,
               "meshPlayer": "Canvas/ChangeTeamPanel/PreviewPlayer/Body", "ps": "Canvas/ChangeTeamPanel/PreviewPlayer/Burst"}
    names = []
    for i, team in enumerate(TEAMS):
        names.append(label(f"Players{i}", "  ".join(n.split()[-1] for n in roster_names(team)), (0, 250),
                           (470, 40), 22, color=[0.85, 0.9, 1, 1], active=False))
    preview = obj("Preview", [rect([1, 0], [1, 1], [-490, 0], [0, 0])], [
        obj("Crest", [centred(0, -240, 100, 100), image(sprite=CRESTS[5]), manager]),
        obj("Name", [centred(0, -318, 300, 44), text("", 30), {"type": "SavedText", "key": "Local"}]),
        button("Down", "<", (-170, -260), (96, 96), [bind("Canvas/ChangeTeamPanel/Preview/Crest", "SelectTeamManager", "Down")],
               font=56),
        obj("Up", [centred(170, -260, 96, 96), image(BUTTON), text(">", 56),
                   {"type": "OnClickUp", "selectTeamManager": "Canvas/ChangeTeamPanel/Preview/Crest"},
                   {"type": "UIButton", "onClick": [bind("Canvas/ChangeTeamPanel/Preview/Up", "OnClickUp", "OnClick")]}]),
    ] + names)
    return obj("ChangeTeamPanel", [FULL], [
        obj("Backdrop", [rect([0, 0], [1, 1], [0, 0], [-490, 0]), image(PANEL)]),
        obj("Grid", [rect([0, 0], [1, 1], [0, 0], [-490, 0])], [
            label("Title", "CHANGE TEAM", (0, 290), (700, 80), TITLE)] + [slot(i) for i in range(len(TEAMS))] + [
            button("Back", "BACK", (160, 70), (240, 90), [bind(TS, "Team_Selection", "Change_Team_Next_Button_Pressed")],
                   back=True, anchor=(0, 0)),
            button("Confirm", "CONFIRM", (-160, 70), (260, 90), [bind(TS, "Team_Selection", "Change_Team_Next_Button_Pressed")],
                   anchor=(1, 0), active=False)]),
        preview_player(),
        preview,
    ], active=False)


def preview_player():
    clips = [{"name": "rest", "length": 2.0, "wrap": "Loop"}, {"name": "alert", "length": 1.2, "wrap": "Loop"}]
    body = {"type": "MeshRenderer", "mesh": "models/humanoid", "materials": [
        {"shader": "Kit", "colors": {"_Color": [0.85, 0.85, 0.85, 1]}},
        {"shader": "Kit", "colors": {"_Color": [0.15, 0.15, 0.18, 1]}},
        {"shader": "Kit", "colors": {"_Color": [0.85, 0.85, 0.85, 1]}}]}
    return obj("PreviewPlayer", [{"type": "Animation", "playAutomatically": "rest", "clips": clips}], [
        obj("Body", [body]),
        obj("Burst", [{"type": "ParticleSystem", "rate": 60, "lifetime": 0.6, "size": 0.25, "color": [1, 0.85, 0.3, 0.8]}],
            position=[0, 0.05, 0])], position=[0, 0, 0], rotation=[0, 0, 0])


def stadium_card(n, column):
    s = STADIUMS[n]
    x = -380 + column * 380
    sel = "Canvas/StadiumPanel"
    sky, grass = s["swatch"]
    buy = button("Buy", f"BUY {s['price']}", (0, -75), (220, 64), [bind(sel, "Stadium_Selection", "Buy_Stadium", n)],
                 color=BUY, font=30)
    # The lock leaves the stadium's name below it readable.
    lock = obj("Lock", [rect([0, 0], [1, 1], [0, 80], [0, 0]), image([0.02, 0.03, 0.08, 0.62]),
                        {"type": "UIButton", "onClick": []}], [
        buy, label("Locked", "LOCKED", (0, 65), (300, 50), 36, color=[1, 0.82, 0.2, 1]),
        label("Price", f"{s['price']} COINS", (0, 10), (300, 44), 28)])
    return obj(f"Stadium{n}", [centred(x, 20, 330, 380), image(BUTTON),
                               {"type": "UIButton", "onClick": [bind(sel, "Stadium_Selection", "Select_stadium", n)]}], [
        obj("Glow", [rect([0, 0], [1, 1], [-8, -8], [8, 8]), image(GLOW)], active=False),
        obj("Sky", [centred(0, 95, 290, 130), image(sky)]),
        obj("Grass", [centred(0, -5, 290, 70), image(grass)]),
        label("Name", s["title"], (0, -150), (320, 50), 30),
        lock])


def stadium_panel():
    n = len(STADIUMS)
    ref = lambda part: [f"Canvas/StadiumPanel/Stadium{i}/{part}" for i in range(n)]  # noqa: E731
    comp = {"type": "Stadium_Selection", "Level_Buttons": [f"Canvas/StadiumPanel/Stadium{i}" for i in range(n)],
            "Locked_Imgs": ref("Lock"), "Glow_Imgs": ref("Glow"), "Stadium_Prices_Text": ref("Lock/Price"),
            "Stadium_Prices": [s["price"] for s in STADIUMS], "Stadiums": [f"Canvas/StadiumPanel/Stadium{i}" for i in range(n)],
            "Next_Button": "Canvas/StadiumPanel/Play", "InSufficient_Coins_Panel": "Canvas/NoCoins",
            "Previous_Panel": TEAM_PANEL, "Loading_Screen": "Canvas/Loading", "coins": "Canvas/CoinsBar/Amount"}
    cards = [stadium_card(i, col) for col, i in enumerate(STADIUM_ORDER)]
    return obj("StadiumPanel", [FULL, image(PANEL), comp], [
        label("Title", "CHOOSE A STADIUM", (0, 300), (900, 80), TITLE)] + cards + [
        label("Hint", "Press a stadium to play there", (0, -220), (800, 50), 30, color=[0.75, 0.8, 0.95, 1]),
        button("Back", "BACK", (160, 70), (260, 96), [bind("Canvas/StadiumPanel", "Stadium_Selection", "Back_Button_Pressed")],
               back=True, anchor=(0, 0)),
        button("Play", "PLAY", (-160, 70), (260, 96), [bind("Canvas/StadiumPanel", "Stadium_Selection", "Next_Button_Pressed")],
               anchor=(1, 0), active=False),
    ], active=False)


def no_coins():
    return obj("NoCoins", [FULL, image([0, 0, 0, 0.6])], [
        obj("Box", [centred(0, 0, 640, 340), image(PANEL)], [
            label("Title", "NOT ENOUGH COINS", (0, 90), (600, 70), 48),
            label("Says", "Win matches to earn more coins.", (0, 15), (600, 50), 30, color=[0.85, 0.9, 1, 1]),
            button("Ok", "OK", (0, -95), (240, 90), [bind(TS, "Team_Selection", "Close_InSufficient_Coins_Panel")],
                   back=True)])], active=False)


def loading():
    return obj("Loading", [FULL, image([0.03, 0.05, 0.13, 1])], [
        label("Text", "LOADING THE MATCH...", (0, 0), (900, 80), TITLE)], active=False)


def coins_bar():
    return obj("CoinsBar", [rect([1, 1], [1, 1], [-250, -86], [-24, -24]), image([0.02, 0.04, 0.12, 0.9])], [
        obj("Coin", [centred(-75, 0, 40, 40), image([1, 0.8, 0.2, 1])]),
        label("Amount", "0", (25, 0), (150, 50), TEXT),
    ])


def team_selection():
    return {"type": "Team_Selection",
            "Team_Selection_Panel": TEAM_PANEL, "Stadium_Selection_Panel": "Canvas/StadiumPanel",
            "Change_Team_Panel": "Canvas/ChangeTeamPanel",
            "TeamSelection_Change_Button": f"{TEAM_PANEL}/Drawing", "TeamSelection_Next_Button": f"{TEAM_PANEL}/Next",
            "Animated_Scroll_Content": f"{TEAM_PANEL}/Scroller", "Opponent_Team_Image": f"{TEAM_PANEL}/OpponentIcon",
            "Opponent_Team_Icons": CRESTS, "localOrVisiting_PlayerSetting": "Local",
            "Glow_Imgs": [f"Canvas/ChangeTeamPanel/Grid/Slot{i}/Glow" for i in range(len(TEAMS))],
            "Players_Name_List": [f"Canvas/ChangeTeamPanel/Preview/Players{i}" for i in range(len(TEAMS))],
            "Your_Team_Icon": f"{TEAM_PANEL}/YourIcon", "Your_Selected_Team_Imgs": CRESTS,
            "Change_Team_Next_Button": "Canvas/ChangeTeamPanel/Grid/Confirm",
            "Locked_Team": [f"Canvas/ChangeTeamPanel/Grid/Slot{i}/Lock" for i in range(len(TEAMS))],
            "Team_Prices": TEAM_PRICES, "InSufficient_Coins_Panel": "Canvas/NoCoins",
            "Teams": [f"Canvas/ChangeTeamPanel/Grid/Slot{i}" for i in range(len(TEAMS))],
            "coins": "Canvas/CoinsBar/Amount"}


def scene():
    # The preview player stands on the centre spot of a stadium; the camera keeps it in the strip
    # beside the change-team grid, whatever the window's shape.
    camera = obj("Main Camera", [{"type": "Camera", "fieldOfView": 30, "background": [0.45, 0.62, 0.85, 1]},
                                 {"type": "PreviewCamera", "target": "Canvas/ChangeTeamPanel/PreviewPlayer",
                                  "fromRight": 245, "distance": 6.5, "height": 0.8}],
                 tag="MainCamera", position=[1.92, 1.0, 6.5], rotation=[0, 180, 0])
    pitch = obj("Pitch", position=[0, -0.5, 0])
    sound = obj("InteractiveSound", [
        {"type": "AudioSource"},
        {"type": "interactivesound", "clicksound": "click", "footsound": "footstep", "punchsound": "kick"},
        {"type": "AudioPause", "is_sound": True}])
    canvas = obj("Canvas", [FULL, team_selection()], [team_panel(), change_panel(), stadium_panel(), no_coins(), loading(), coins_bar()])
    return {"objects": [camera, pitch, sound, canvas]}


def stadiums():
    return {"stadiums": [{"name": s["name"], "title": s["title"], "price": s["price"], "look": s["look"]} for s in STADIUMS]}


def kit_texture(team):
    root = ET.parse(os.path.join("content", "Teams", team + ".xml")).getroot()
    colours = [(int(c.get("red")) / 255, int(c.get("green")) / 255, int(c.get("blue")) / 255)
               for c in root.find("colors")]
    first = colours[0]
    second = colours[1] if len(colours) > 1 else (1, 1, 1)
    c = tex.Canvas(64, 64, fill=(first[0], first[1], first[2], 1))
    # A band across the chest and thin pinstripes in the second colour.
    c.shape(lambda x, y: abs(y - 22) - 5, second)
    c.shape(lambda x, y: min(abs((x % 16) - 8) - 0.8, 99), second, alpha=0.35)
    return c.save(f"player_{team}_texture.png", channels=3)


def write(path, data, binary=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if binary else "w") as f:
        f.write(data)


def main():
    write("content/scenes/SelectTeams.json", json.dumps(scene(), indent=1) + "\n")
    write("content/stadiums.json", json.dumps(stadiums(), indent=1) + "\n")
    for team in TEAMS:
        rel, data = kit_texture(team)
        write(os.path.join(tex.OUT, rel), data, binary=True)
    print(f"SelectTeams scene, {len(STADIUMS)} stadiums, {len(TEAMS)} kit textures")


if __name__ == "__main__":
    main()
