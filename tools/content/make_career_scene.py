#!/usr/bin/env python3
"""Writes the career screen and the sprites of the progression:

  content/scenes/Career_Mode.json    mode tabs, the career ladder (levels 1 to 11 on two pages)
                                     and the training ladder (tasks 1 to 5), coins and rewards
  content/Textures/UI/star.png       the result panel's stars
  content/Textures/UI/coin.png       the coin beside a balance
  content/Textures/UI/trophy.png     the career trophy, shown once the last level is won
  content/Textures/UI/glow.png       the ring around the level to play next

A level button is open up to the saved progress; a closed one is dimmed under a padlock. The
first closed career level carries a reward button (a rewarded video opens it: the unlock
chains of RewardManager), the last open training task one that opens the next task. The
career levels sit on two pages side by side, the second one screen-width to the right; the
panel turns to it by itself once the sixth level is open, and the arrows turn the pages.
Shared look of make_menu_scenes.py: panels [0.05, 0.08, 0.2, 0.92], buttons [0.1, 0.35, 0.75,
0.95] with white 36 px text, titles 56 px.

Run from the repository root: python3 tools/content/make_career_scene.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import house_ad  # noqa: E402
import make_menu_scenes as menu  # noqa: E402
import make_textures as tex  # noqa: E402

ui, rect, FULL, obj = menu.ui, menu.rect, menu.FULL, menu.obj
at, text, button, bind = menu.at, menu.text, menu.button, menu.bind
PANEL, BUTTON, GOLD, TITLE, TEXT, SMALL = menu.PANEL, menu.BUTTON, menu.GOLD, menu.TITLE, menu.TEXT, menu.SMALL

CM = "CareerMode"
REWARDS = "Rewards"
CAREER_LEVELS = 11       # level indices 0 to 10: every value the career progress can open
TRAINING_LEVELS = 5      # tasks 1 to 5
PAGE_ONE = 6             # career levels 0 to 5 on the first page, 6 to 10 on the second
PITCH = 180              # level buttons are 160 px squares, 20 px apart
PAGE_WIDTH = 1280
LOCKED = [0.22, 0.25, 0.34, 1]
REWARD_BUTTON = [0.85, 0.55, 0.1, 0.95]
# Career level L (index) opened by a rewarded video: level 2 by the first chain's step 1, levels
# 3 to 10 by the second chain's steps 1 to 8; the ids of IdSetter follow the reward table.
FIRST_CHAIN = {2: (1, 2)}                                 # level: (step, reward id)
SECOND_CHAIN = {level: (level - 2, level + 4) for level in range(3, 11)}
TRAINING_REWARD_ID = 15


def level_button(panel, index, number, x, reward_id=None, reward_words="VIDEO: OPEN"):
    """A big square level button with its glow ring, padlock and (optionally) reward button."""
    path = f"{panel}/L{index}"
    children = [
        ui("Glow", [at(0, 0, 190, 190), {"type": "UIImage", "sprite": "Textures/UI/glow", "color": GOLD}], active=False),
        text("Caption", at(0, 48, 150, 34), "LEVEL", 24, GOLD),
        text("Number", at(0, -8, 150, 80), str(number), 64),
        ui("Lock", [at(0, 0, 160, 160), {"type": "UIImage", "color": [0.02, 0.03, 0.08, 0.8]}],
           [ui("Padlock", [at(0, 0, 96, 96), {"type": "UIImage", "sprite": "Textures/UI/padlock"}])]),
    ]
    if reward_id is not None:
        children.append(ui("Reward", [at(0, -118, 170, 50), {"type": "UIImage", "color": REWARD_BUTTON},
                                      {"type": "UIText", "text": reward_words, "fontSize": 22},
                                      {"type": "UIButton", "onClick": [bind(f"{path}/Reward", "IdSetter", "GetId"),
                                                                      bind(REWARDS, "RewardManager", "ShowRewardedAd")]},
                                      {"type": "IdSetter", "ID": reward_id}], active=False))
    return ui(f"L{index}", [at(x, 20, 160, 160), {"type": "UIImage", "color": BUTTON},
                            {"type": "UIButton", "onClick": [bind(panel.rsplit("/Content", 1)[0], "Level_Selection",
                                                                  "Select_Level", index)]}], children)


def trophy_area(path):
    return ui("Trophies", [at(490, 180, 150, 110)], [
        ui("TrophyBG", [at(0, 0, 140, 110), {"type": "UIImage", "color": [1, 0.84, 0.3, 0.25]}], active=False),
        ui("Trophy", [at(0, 0, 96, 96), {"type": "UIImage", "sprite": "Textures/UI/trophy"}], active=False)])


def career_panel():
    me = "Canvas/CareerPanel"
    content = f"{me}/Content"
    buttons = []
    for i in range(CAREER_LEVELS):
        if i < PAGE_ONE:
            x = (i - (PAGE_ONE - 1) / 2) * PITCH
        else:
            x = PAGE_WIDTH + (i - PAGE_ONE - (CAREER_LEVELS - PAGE_ONE - 1) / 2) * PITCH
        rid = FIRST_CHAIN.get(i, SECOND_CHAIN.get(i, (None, None)))[1]
        buttons.append(level_button(content, i, i + 1, x, rid))
    children = [
        text("Title", at(0, 195, 700, 70), "CAREER", TITLE),
        text("Hint", at(0, 145, 900, 40), "Win a level to open the next one and earn its coins", 26, GOLD),
        ui("Content", [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [0, 0])], buttons),
        ui("StartPosition", [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [0, 0])]),
        ui("LaterLevels", [rect([0.5, 0.5], [0.5, 0.5], [-PAGE_WIDTH, 0], [-PAGE_WIDTH, 0])]),
        button("PagePrev", at(-575, 20, 60, 160), "<", [bind(me, "Level_Selection", "Show_First_Page")]),
        button("PageNext", at(575, 20, 60, 160), ">", [bind(me, "Level_Selection", "Show_Current_Page")]),
        trophy_area(me),
        button("Coins500", at(-330, -190, 300, 76), "+500 COINS",
               [bind(f"{me}/Coins500", "IdSetter", "GetId"), bind(REWARDS, "RewardManager", "ShowRewardedAd")],
               size=SMALL, colour=REWARD_BUTTON),
        button("DoubleCoins", at(0, -190, 300, 76), "DOUBLE COINS",
               [bind(f"{me}/DoubleCoins", "IdSetter", "GetId"), bind(REWARDS, "RewardManager", "ShowRewardedAd")],
               size=SMALL, colour=REWARD_BUTTON),
        button("Next", at(330, -190, 300, 76), "FRIENDLY", [bind(CM, "Career_Mode", "Next_Button_Pressed")]),
    ]
    children[-3]["components"].append({"type": "IdSetter", "ID": 0})
    children[-2]["components"].append({"type": "IdSetter", "ID": 1})
    level = {"type": "Level_Selection",
             "Level_Buttons": [f"{content}/L{i}" for i in range(CAREER_LEVELS)],
             "Unlocked_Levels_Imgs": [f"{content}/L{i}/Lock" for i in range(CAREER_LEVELS)],
             "Glow_Imgs": [f"{content}/L{i}/Glow" for i in range(CAREER_LEVELS)],
             "Rewardbtn": [f"{content}/L{i}/Reward" if i >= 2 else None for i in range(CAREER_LEVELS)],
             "Content_To_Move": content, "Current_Level_Postion": f"{me}/LaterLevels",
             "Start_Postion": f"{me}/StartPosition", "Next_Button": f"{me}/Next", "Trophies_Panel": f"{me}/Trophies"}
    return ui("CareerPanel", [at(0, -50, 1240, 500), {"type": "UIImage", "color": PANEL}, level], children)


def training_panel():
    me = "Canvas/TrainingPanel"
    content = f"{me}/Content"
    # The video on the last open task opens the one after it.
    buttons = [level_button(content, n, n, (n - 3) * 220, TRAINING_REWARD_ID, "VIDEO: NEXT")
               for n in range(1, TRAINING_LEVELS + 1)]
    for b in buttons:
        for c in b["children"]:
            if c["name"] == "Caption":
                c["components"][1]["text"] = "TASK"
    children = [
        text("Title", at(0, 195, 700, 70), "TRAINING", TITLE),
        text("Hint", at(0, 145, 900, 40), "Five short tasks: finish them all to open the career", 26, GOLD),
        ui("Content", [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [0, 0])], buttons),
        text("Lessons", at(0, -190, 1100, 40),
             "Shoot, pass, dribble, beat a defender, beat the keeper", 28),
    ]
    level = {"type": "Level_Selection",
             "Level_Buttons": [None] + [f"{content}/L{n}" for n in range(1, TRAINING_LEVELS + 1)],
             "Unlocked_Levels_Imgs": [None] + [f"{content}/L{n}/Lock" for n in range(1, TRAINING_LEVELS + 1)],
             "Glow_Imgs": [None] + [f"{content}/L{n}/Glow" for n in range(1, TRAINING_LEVELS + 1)],
             "Rewardbtn": [None] + [f"{content}/L{n}/Reward" for n in range(1, TRAINING_LEVELS)] + [None],
             "Content_To_Move": content, "Current_Level_Postion": content}
    # The last task is never opened by a video: it has no reward button.
    buttons[-1]["children"] = [c for c in buttons[-1]["children"] if c["name"] != "Reward"]
    return ui("TrainingPanel", [at(0, -50, 1240, 500), {"type": "UIImage", "color": PANEL}, level], children, active=False)


def tabs():
    """Mode tabs 1 (career) and 2 (training); only a tab whose "Mode" key is 1 can be pressed."""
    out = []
    for n, (name, words, x) in enumerate([("CareerTab", "CAREER", -130), ("TrainingTab", "TRAINING", 130)], start=1):
        out.append(button(name, at(x, -120, 240, 56, (0.5, 1)), words, [bind(CM, "Career_Mode", "Mode_Button_Pressed", n)],
                          size=SMALL, children=[
                              ui("Line", [rect([0, 0], [1, 0], [8, -8], [-8, -2]), {"type": "UIImage", "color": GOLD}],
                                 active=False),
                              ui("Lock", [rect([0, 0.5], [0, 0.5], [6, -20], [46, 20]),
                                          {"type": "UIImage", "sprite": "Textures/UI/padlock"}], active=False)]))
    return out


def top_bar():
    return [
        button("Back", at(95, -55, 150, 64, (0, 1)), "BACK", [bind(CM, "Career_Mode", "Back_Button_Pressed")], back=True),
        button("SettingsButton", at(275, -55, 190, 64, (0, 1)), "SETTINGS", [bind(CM, "Career_Mode", "Open_Setting_Panel")],
               size=SMALL),
        ui("CoinBadge", [at(-150, -55, 240, 64, (1, 1)), {"type": "UIImage", "color": PANEL}], [
            ui("Icon", [at(-88, 0, 44, 44), {"type": "UIImage", "sprite": "Textures/UI/coin"}]),
            text("Coins", at(30, 0, 160, 50), "0", 34),
            ]),
        ui("CoinCounter", [at(0, 0, 1, 1), {"type": "Coins", "Total_Coins_Text": "Canvas/CoinBadge/Coins"}]),
    ]


def settings():
    p = menu.settings_panel()
    for c in p["children"][0]["children"]:
        if c["name"] == "Close":
            c["components"][3]["onClick"] = [bind(CM, "Career_Mode", "Close_Setting_Panel")]
    return p


def scene():
    store = menu.panel("StorePanel", 820, 420, "STORE", [
        text("Body", at(0, 30, 740, 150), "Coin packs and kits arrive soon.\nWin matches to earn coins.", 30),
        button("Close", at(0, -130, 300, 76), "CLOSE", [bind(CM, "Career_Mode", "Close_Store_Panel")], back=True)])
    canvas = ui("Canvas", [FULL], top_bar() + tabs() + [career_panel(), training_panel(), settings(), store,
                                                                        menu.loading_panel("Loading", False),
                                                                        house_ad.ad_card()])
    career = obj(CM, components=[{"type": "Career_Mode",
                                  "Mode_Buttons": [None, "Canvas/CareerTab", "Canvas/TrainingTab"],
                                  # The training tab is never open as a tab (its panel comes from
                                  # the menu's training button), so it carries no padlock.
                                  "Modes_Locked_Imgs": [None, "Canvas/CareerTab/Lock", None],
                                  "Level_Panels": [None, "Canvas/CareerPanel", "Canvas/TrainingPanel"],
                                  "Bottom_Lines": [None, "Canvas/CareerTab/Line", "Canvas/TrainingTab/Line"],
                                  "Trophy": [None, "Canvas/CareerPanel/Trophies/Trophy"],
                                  "Trophy_BG_Img": "Canvas/CareerPanel/Trophies/TrophyBG",
                                  "Setting_Panel": "Canvas/Settings", "Store_Panel": "Canvas/StorePanel",
                                  "Loading_Screen": "Canvas/Loading"}])
    content = "Canvas/CareerPanel/Content"

    def chain(steps, what):
        out = [None] * (max(s for s, _ in steps.values()) + 1)
        for level, (step, _) in steps.items():
            out[step] = f"{content}/L{level}{what}"
        return out
    rewards = obj(REWARDS, components=[{"type": "RewardManager",
                                        "LevelButtons": chain(FIRST_CHAIN, "/Reward"),
                                        "LevelButtonslock": chain(FIRST_CHAIN, "/Lock"),
                                        "LevelButtonsUnlock": chain(FIRST_CHAIN, ""),
                                        "LevelButtonshira": chain(SECOND_CHAIN, "/Reward"),
                                        "LevelButtonslockhira": chain(SECOND_CHAIN, "/Lock"),
                                        "LevelButtonsUnlockhira": chain(SECOND_CHAIN, ""),
                                        "Rwaard": "Canvas/CareerPanel/DoubleCoins"}])
    return {"objects": menu.backdrop() + menu.sounds() + [career, rewards, canvas]}


# ---- sprites ----

def star_points(cx, cy, r, inner=0.45):
    pts = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        rr = r if k % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star():
    c = tex.Canvas(96, 96)
    shadow = star_points(50, 52, 44)
    c.shape(tex.polygon(shadow), (0, 0, 0), tex.bbox(shadow, 4), alpha=0.35, soft=3)
    pts = star_points(48, 50, 44)
    c.shape(tex.polygon(pts), lambda x, y: tex.mix((1, 0.92, 0.45), (0.95, 0.6, 0.1), tex.clamp01((y - 8) / 80)),
            tex.bbox(pts, 2))
    return c.save("UI/star.png", bleed=(1, 0.8, 0.3))


def coin():
    c = tex.Canvas(64, 64)
    c.shape(tex.circle(33, 34, 28), (0, 0, 0), alpha=0.35, soft=3)
    c.shape(tex.circle(32, 32, 28), lambda x, y: tex.mix((1, 0.9, 0.4), (0.85, 0.55, 0.1), tex.clamp01((y - 4) / 56)))
    c.shape(tex.ring(32, 32, 21, 2), (0.7, 0.42, 0.05), alpha=0.8)
    c.shape(tex.rounded_box(32, 32, 4, 11, 2), (0.7, 0.42, 0.05), alpha=0.9)
    return c.save("UI/coin.png", bleed=(1, 0.8, 0.3))


def trophy():
    c = tex.Canvas(128, 128)
    gold = lambda x, y: tex.mix((1, 0.9, 0.45), (0.8, 0.5, 0.08), tex.clamp01((x - 30) / 70))  # noqa: E731
    cup = [(30, 20), (98, 20), (92, 58), (76, 76), (52, 76), (36, 58)]
    c.shape(tex.polygon(cup), gold, tex.bbox(cup, 2))
    c.shape(tex.ring(30, 40, 14, 4), gold, (10, 20, 44, 60))
    c.shape(tex.ring(98, 40, 14, 4), gold, (84, 20, 118, 60))
    c.shape(tex.rounded_box(64, 88, 8, 14, 2), gold)
    c.shape(tex.rounded_box(64, 108, 30, 8, 3), (0.45, 0.28, 0.1))
    pts = star_points(64, 44, 14)
    c.shape(tex.polygon(pts), (1, 1, 0.85), tex.bbox(pts, 2))
    return c.save("UI/trophy.png", bleed=(1, 0.8, 0.3))


def glow():
    c = tex.Canvas(128, 128)
    # A soft halo and a crisp rim; the button's face stays clear.
    c.shape(lambda x, y: abs(tex.rounded_box(64, 64, 57, 57, 15)(x, y)) - 5, (1, 1, 1), alpha=0.4, soft=5)
    c.shape(lambda x, y: abs(tex.rounded_box(64, 64, 55, 55, 14)(x, y)) - 2.5, (1, 1, 1))
    return c.save("UI/glow.png", bleed=(1, 1, 1))


if __name__ == "__main__":
    menu.write_json("Career_Mode", scene())
    for rel, data in [star(), coin(), trophy(), glow()]:
        with open(os.path.join(tex.OUT, rel), "wb") as f:
            f.write(data)
