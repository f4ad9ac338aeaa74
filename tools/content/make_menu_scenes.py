#!/usr/bin/env python3
"""Writes the scenes around the match and the sprites they use:

  content/scenes/Splash.json             the first scene: privacy notice, then the loading screen
  content/scenes/MainMenu.json           the main menu with its settings, store, quit and warning panels
  content/Textures/UI/button_hero.png    the big green mode buttons (tinted grey while locked)
  content/Textures/UI/logo_ball.png      the ball beside the title
  content/Textures/UI/padlock.png        the lock on a mode button that is not open yet

Every screen stands in front of the stadium seen from a camera circling the pitch. Shared look:
panels [0.05, 0.08, 0.2, 0.92], buttons [0.1, 0.35, 0.75, 0.95] with white 36 px text (28 px on
the rows of small buttons, so that their labels match), titles 56 px. Layouts are made for 1280x720 and anchored to the screen's edges and centre, so they keep
their places from 16:9 to 21:9. Every panel has a button marked as the way back (Escape, B).

Run from the repository root: python3 tools/content/make_menu_scenes.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import house_ad  # noqa: E402
import make_match_scene as match  # noqa: E402
import make_textures as tex  # noqa: E402

PANEL = [0.05, 0.08, 0.2, 0.92]
BUTTON = [0.1, 0.35, 0.75, 0.95]
DIM = [0.01, 0.02, 0.06, 0.6]
LOCKED_TINT = [0.5, 0.52, 0.58, 1]
GOLD = [1, 0.84, 0.3, 1]
TEXT = 36
SMALL = 28
TITLE = 56
HERO = "Textures/UI/button_hero"

obj, ui, rect, FULL = match.obj, match.ui, match.rect, match.FULL


def at(x, y, w, h, anchor=(0.5, 0.5)):
    """A rectangle of w x h reference pixels centred (x, y) from an anchor point."""
    return rect(list(anchor), list(anchor), [x - w / 2, y - h / 2], [x + w / 2, y + h / 2])


def text(name, where, words, size=TEXT, colour=None, align=1):
    t = {"type": "UIText", "text": words, "fontSize": size}
    if colour:
        t["color"] = colour
    if align != 1:
        t["alignment"] = align
    return ui(name, [where, t])


def button(name, where, words, binds, back=False, sprite=None, colour=None, size=TEXT, active=True, children=None):
    image = {"type": "UIImage", "color": colour or (LOCKED_TINT if sprite else BUTTON)}
    if sprite:
        image["sprite"] = sprite
    b = {"type": "UIButton", "onClick": binds}
    if back:
        b["isBack"] = True
    return ui(name, [where, image, {"type": "UIText", "text": words, "fontSize": size}, b], children, active=active)


def bind(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def panel(name, w, h, title, children, active=False):
    """A modal panel: a dimmed screen that swallows fingers, and a box in the middle."""
    box = ui("Box", [at(0, 0, w, h), {"type": "UIImage", "color": PANEL}],
             [text("Title", at(0, h / 2 - 60, w - 60, 70), title, TITLE)] + children)
    return ui(name, [FULL, {"type": "UIImage", "color": DIM, "blocksPointers": True}], [box], active=active)


# ---- the stadium behind every screen ----

def backdrop():
    """The pitch, its boards and goals, a ball on the centre spot and the circling camera."""
    cam = obj("MenuCamera", "MainCamera", [20, 12, -20], components=[
        {"type": "Camera", "fieldOfView": 42},
        {"type": "MenuCamera", "target": [0, 0, 0], "radius": 19, "radiusSide": 9, "height": 8, "degreesPerSecond": 4,
         "angle": 35}])
    items = [cam] + match.pitch()
    for name, z, turn in [("HomeGoal", -match.HALF_LENGTH, 0), ("AwayGoal", match.HALF_LENGTH, 180)]:
        # The renderer draws a goal frame where a Goal sits; without a keeper or a ball it keeps no score.
        items.append(obj(name, position=[0, 0, z], rotation=[0, turn, 0],
                         children=[obj("Mouth", position=[0, 1, -0.5], components=[{"type": "Goal"}])]))
    items.append(obj("Ball", "Ball", [0, 0.11, 0]))
    return items


def sounds(music=True):
    items = [obj("InteractiveSound", components=[
        {"type": "AudioSource"},
        {"type": "interactivesound", "clicksound": "click", "footsound": "footstep", "punchsound": "kick"},
        {"type": "AudioPause", "is_sound": True}])]
    if music:
        items.append(obj("MenuMusic", components=[
            {"type": "AudioSource", "clip": "crowd", "loop": True, "playOnAwake": True},
            {"type": "AudioPause", "is_music": True}]))
    return items


def shade():
    # Darker at the top and bottom where the title and the button rows sit.
    return [ui("ShadeTop", [rect([0, 1], [1, 1], [0, -190], [0, 0]), {"type": "UIImage", "color": [0.01, 0.02, 0.08, 0.55]}]),
            ui("ShadeBottom", [rect([0, 0], [1, 0], [0, 0], [0, 130]), {"type": "UIImage", "color": [0.01, 0.02, 0.08, 0.55]}])]


def title_block():
    return [ui("Logo", [at(-330, -75, 84, 84, (0.5, 1)), {"type": "UIImage", "sprite": "Textures/UI/logo_ball"}]),
            text("Title", at(40, -75, 640, 90, (0.5, 1)), "FIVE-A-SIDE FOOTBALL", TITLE),
            text("Subtitle", at(40, -128, 640, 36, (0.5, 1)), "PICK A TEAM  -  WIN THE CUP", 24, GOLD)]


def loading_panel(name, active):
    return ui(name, [FULL, {"type": "UIImage", "color": [0.02, 0.04, 0.12, 0.75]}], [
        text("Label", at(0, 40, 600, 80), "LOADING", TITLE),
        ui("Bar", [at(0, -40, 520, 18), {"type": "UIImage", "color": [1, 1, 1, 0.15]}], [
            ui("Fill", [rect([0, 0], [0, 1], [0, 0], [0, 0]), {"type": "UIImage", "color": GOLD}])]),
        ui("Percent", [at(0, -90, 300, 50), {"type": "UIText", "text": "0%", "fontSize": TEXT, "color": GOLD},
                       {"type": "loadingnew", "text": "Canvas/%s/Percent" % name, "bar": "Canvas/%s/Bar/Fill" % name}])],
              active=active)


# ---- scenes ----

def splash():
    privacy = panel("Privacy", 860, 470, "YOUR PRIVACY", [
        text("Body", at(0, 30, 760, 200),
             "We keep your progress on this device.\nAnonymous play statistics and ads help\nus keep the game free. Details are in\nour privacy policy.", 28),
        button("Ok", at(0, -165, 300, 80), "OK", [bind("Splash", "Splash_Screen", "Ok_Button_Pressed")])], active=True)
    canvas = ui("Canvas", [FULL], shade() + title_block() + [privacy, loading_panel("Loading", False)])
    splash_obj = obj("Splash", components=[{"type": "Splash_Screen", "Privacy_Screen": "Canvas/Privacy",
                                             "Loading_screen": "Canvas/Loading"}])
    return {"objects": backdrop() + sounds(music=False) + [splash_obj, canvas]}


def settings_panel():
    def slider(name, y, label, lo, hi, target, component, op):
        return [text(name + "Label", at(-250, y, 300, 50), label, 30, align=0),
                ui(name, [at(150, y, 420, 40), {"type": "UISlider", "minValue": lo, "maxValue": hi,
                                                "onValueChanged": [bind(target, component, op)]}])]
    me = "Canvas/Settings"
    rows = (slider("Music", 185, "MUSIC", 0, 1, me, "Settings", "Set_Music_Volume") +
            slider("Sound", 125, "SOUND", 0, 1, me, "Settings", "Set_Sound_Volume") +
            slider("Size", 65, "CONTROLS SIZE", 0.75, 1.5, me, "TouchSettings", "Set_Controls_Size") +
            slider("Opacity", 5, "CONTROLS OPACITY", 0.25, 1, me, "TouchSettings", "Set_Controls_Opacity"))
    rows += [button("StickMode", at(-190, -70, 360, 64), "STICK: FIXED", [bind(me, "TouchSettings", "Toggle_Stick_Mode")], size=SMALL),
             button("LeftHanded", at(190, -70, 360, 64), "LEFT-HANDED: OFF", [bind(me, "TouchSettings", "Toggle_Left_Handed")], size=SMALL),
             button("Difficulty", at(-190, -145, 360, 64), "DIFFICULTY: MEDIUM", [bind(me, "MatchSettings", "Next_Difficulty")], size=SMALL),
             button("MatchLength", at(190, -145, 360, 64), "MATCH: 5 MIN", [bind(me, "MatchSettings", "Next_Match_Length")], size=SMALL),
             button("Close", at(0, -230, 300, 64), "CLOSE", [bind("MainMenu", "MainMenu", "OFF_Setting_Panel")], back=True)]
    p = panel("Settings", 920, 640, "SETTINGS", rows)
    box = "Canvas/Settings/Box/"
    p["components"] += [{"type": "Settings", "Slider_Music": box + "Music", "Slider_Sound": box + "Sound"},
                        {"type": "TouchSettings", "Size_Slider": box + "Size", "Opacity_Slider": box + "Opacity",
                         "Stick_Mode_Text": box + "StickMode", "Left_Handed_Text": box + "LeftHanded"},
                        {"type": "MatchSettings", "Difficulty_Text": box + "Difficulty", "Match_Length_Text": box + "MatchLength"}]
    return p


def main_menu():
    mm = "MainMenu"
    def lock():
        return [ui("Lock", [rect([0, 0.5], [0, 0.5], [14, -28], [70, 28]), {"type": "UIImage", "sprite": "Textures/UI/padlock"}])]
    modes = [
        button("QuickMatch", at(0, 95, 460, 96), "QUICK MATCH", [bind(mm, mm, "Quick_Match_Button_Pressed")], sprite=HERO,
               children=lock()),
        button("Career", at(0, -15, 460, 96), "CAREER", [bind(mm, mm, "Career_Mode_Button_Pressed")], sprite=HERO,
               children=lock()),
        button("Training", at(0, -125, 460, 96), "TRAINING", [bind(mm, mm, "Training_Mode_Button_Pressed")]),
    ]
    bottom = []
    for i, (name, words, op) in enumerate([("SettingsButton", "SETTINGS", "ON_Setting_Panel"), ("Store", "STORE", "ON_Store_Panel"),
                                           ("Rate", "RATE US", "Rate_Us_Button_Pressed"), ("MoreGames", "MORE GAMES", "More_Games_Button_Pressed"),
                                           ("PrivacyButton", "PRIVACY", "Privacy_Button_Pressed"), ("Share", "SHARE", "Share_Button_Pressed")]):
        # The row of small buttons shares one smaller size, so no label is shrunk more than the others.
        bottom.append(button(name, at((i - 2.5) * 200, 62, 184, 70, (0.5, 0)), words, [bind(mm, mm, op)], size=SMALL))
    corner = [
        # The quit question is the main menu's way back: Escape or B opens it.
        button("Quit", at(95, -55, 150, 64, (0, 1)), "QUIT", [bind(mm, mm, "ON_Quit_Panel")], back=True),
        ui("CoinBadge", [at(-150, -55, 240, 64, (1, 1)), {"type": "UIImage", "color": PANEL}], [
            text("Label", at(-50, 0, 110, 50), "COINS", 24, GOLD),
            text("Coins", at(50, 0, 120, 50), "0", 34)]),
    ]
    warning = panel("Warning", 860, 460, "LOCKED", [
        text("Body", at(0, 35, 780, 170),
             "Career opens when the training is done.\nQuick match opens with a rewarded video:\nwatch one to open it for good.", 28),
        # The menu shows the OK of the mode that was pressed.
        # Beside each OK, a rewarded video that opens that mode for good: quick match (reward 19)
        # or career (reward 3). It shows and hides with its OK.
        button("OkQuick", at(-270, -150, 220, 76), "OK", [bind(mm, mm, "Close_Warning")], active=False,
               children=[reward_button("Canvas/Warning/Box/OkQuick/Video", 19)]),
        button("OkCareer", at(-270, -150, 220, 76), "OK", [bind(mm, mm, "Close_Warning_Panel")], active=False,
               children=[reward_button("Canvas/Warning/Box/OkCareer/Video", 3)]),
        button("Back", at(270, -150, 220, 76), "BACK", [bind(mm, mm, "Back")], back=True)])
    store = panel("StorePanel", 820, 420, "STORE", [
        text("Body", at(0, 30, 740, 150), "Coin packs and kits arrive soon.\nWin matches to earn coins.", 30),
        button("Close", at(0, -130, 300, 76), "CLOSE", [bind(mm, mm, "OFF_Store_Panel")], back=True)])
    quit_panel = panel("QuitPanel", 760, 380, "QUIT THE GAME?", [
        button("Yes", at(-160, -90, 260, 80), "YES", [bind(mm, mm, "Quit_Game")]),
        button("No", at(160, -90, 260, 80), "NO", [bind(mm, mm, "OFF_Quit_Panel")], back=True)])
    canvas = ui("Canvas", [FULL], shade() + title_block() + modes + bottom + corner +
                [settings_panel(), store, quit_panel, warning, house_ad.ad_card()])
    menu = obj(mm, components=[{"type": "MainMenu", "Setting_Panel": "Canvas/Settings", "Store_Panel": "Canvas/StorePanel",
                                "Quit_Panel": "Canvas/QuitPanel", "Warning_Panel": "Canvas/Warning",
                                "Career_Mode_Button": "Canvas/Career", "Quick_Match_Button": "Canvas/QuickMatch",
                                "CoinText": "Canvas/CoinBadge/Coins", "OK_Quick": "Canvas/Warning/Box/OkQuick",
                                "OK_Career": "Canvas/Warning/Box/OkCareer", "Quick_Match_Lock": "Canvas/QuickMatch/Lock",
                                "Career_Mode_Lock": "Canvas/Career/Lock"}])
    rewards = obj("Rewards", components=[{"type": "RewardManager"},
                                         {"type": "Coins", "Total_Coins_Text": "Canvas/CoinBadge/Coins"}])
    return {"objects": backdrop() + sounds() + [menu, rewards, canvas]}


def reward_button(path, reward_id):
    """A child of an OK button, placed in the middle of the panel's row of buttons."""
    b = button("Video", at(270, 0, 280, 76), "WATCH VIDEO", [bind(path, "IdSetter", "GetId"),
                                                             bind("Rewards", "RewardManager", "ShowRewardedAd")],
               size=SMALL, colour=[0.85, 0.55, 0.1, 0.95])
    b["components"].append({"type": "IdSetter", "ID": reward_id})
    return b


# ---- sprites ----

def hero_button():
    w, h = 512, 112
    c = tex.Canvas(w, h)
    c.shape(tex.rounded_box(w / 2 + 2, h / 2 + 4, w / 2 - 8, h / 2 - 10, 30), (0, 0, 0), alpha=0.35, soft=4)
    top, bottom = (0.35, 0.85, 0.42), (0.04, 0.48, 0.2)
    c.shape(tex.rounded_box(w / 2, h / 2, w / 2 - 8, h / 2 - 10, 28), lambda x, y: tex.mix(top, bottom, tex.clamp01((y - 10) / 92)))
    # A gloss over the upper half and a light rim.
    c.shape(tex.rounded_box(w / 2, h / 2 - 20, w / 2 - 20, h / 4 - 8, 20), (1, 1, 1), alpha=0.14)
    c.shape(lambda x, y: abs(tex.rounded_box(w / 2, h / 2, w / 2 - 9, h / 2 - 11, 27)(x, y)) - 1.5, (1, 1, 1), alpha=0.7)
    return c.save("UI/button_hero.png", bleed=(0.1, 0.6, 0.3))


def padlock():
    c = tex.Canvas(96, 96)
    c.shape(tex.rounded_box(49, 64, 30, 24, 7), (0, 0, 0), alpha=0.35, soft=3)
    # The shackle: the upper half of a ring, its legs running down into the body.
    c.shape(lambda x, y: tex.ring(48, 38, 17, 4.5)(x, y) if y < 38 else abs(abs(x - 48) - 17) - 4.5 if y < 56 else 1e9,
            (0.85, 0.87, 0.92))
    c.shape(tex.rounded_box(48, 62, 29, 23, 7), lambda x, y: tex.mix((1, 0.85, 0.3), (0.85, 0.55, 0.1), tex.clamp01((y - 40) / 46)))
    c.shape(tex.circle(48, 58, 5.5), (0.25, 0.15, 0.05))
    c.shape(tex.rounded_box(48, 67, 2.5, 8, 2), (0.25, 0.15, 0.05))
    return c.save("UI/padlock.png", bleed=(0.9, 0.7, 0.2))


def logo_ball():
    c = tex.Canvas(128, 128)
    c.shape(tex.circle(66, 68, 58), (0, 0, 0), alpha=0.35, soft=4)
    tex.ball_icon(c, 64, 64, 56)
    c.shape(tex.ring(64, 64, 56, 2), (0.12, 0.15, 0.25), alpha=0.9)
    return c.save("UI/logo_ball.png", bleed=(1, 1, 1))


def write_json(name, scene):
    with open(os.path.join(tex.ROOT, "content", "scenes", name + ".json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    # The career screen is written by make_career_scene.py, the training one by make_training_scene.py.
    for name, build in [("Splash", splash), ("MainMenu", main_menu)]:
        write_json(name, build())
    for rel, data in [hero_button(), logo_ball(), padlock()]:
        with open(os.path.join(tex.OUT, rel), "wb") as f:
            f.write(data)
