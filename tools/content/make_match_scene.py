#!/usr/bin/env python3
"""Writes content/scenes/Football_Match.json: the five-a-side match scene.

The pitch's long axis is z: the home side (tag "PlayerTeam1") defends the goal at z = -20 and
attacks the one at z = +20. 1 unit is 1 metre; the pitch is 40 x 20 inside boards.
Run from the repository root: python3 tools/content/make_match_scene.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import house_ad  # noqa: E402

# The ball has a physics layer of its own; triggers that only care about the ball meet nothing else.
BALL_LAYER = 1
BALL_ONLY = 1 << BALL_LAYER
# The turf is a layer of its own that players' and keepers' capsules ignore (their prefabs mask
# it out): they stand on it all the time and are moved by code, so testing them against it every
# step would be pure cost.
GROUND_LAYER = 2
HALF_LENGTH = 20.0
HALF_WIDTH = 10.0
BOARD = 0.4
# Invisible walls rise from the boards to a roof at 12 m, a sports hall's height: no kick is
# strong enough to reach it, and the camera above the touchline never looks at a ball far over
# the stands.
ROOF_WALL = 11.0


def obj(name, tag=None, position=None, rotation=None, components=None, children=None, active=None, **extra):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    o.update(extra)
    return o


def box(size, **fields):
    return dict({"type": "BoxCollider", "size": size}, **fields)


def camera():
    core = {"type": "CoreGame", "Ball": "Ball", "scorerTime": "Canvas/ScoreBar/Clock", "areaCorner": "AreaCorner",
            "User_Goal_Img": "Canvas/UserGoal", "Opponent_Goal_Img": "Canvas/OpponentGoal",
            "Level_time_Text": "Canvas/LevelTime", "Score_Card": "Canvas/ScoreBar", "Score_Bar_Img": "Canvas/ScoreBar",
            "completepanel": "Canvas/LevelComplete", "Level_failed_Screen": "Canvas/LevelFailed",
            "winaudio": "Canvas/WinAudio", "Control_Input": "Canvas/Controls",
            "Player_Team_to_Off": "HomeTeam", "Opponent_Team_to_Off": "AwayTeam", "finalSound": "closing_whistle",
            "Level_Reward_Coin_Text": "Canvas/LevelComplete/Reward", "Total_Coin_Text": "Canvas/LevelComplete/Coins",
            "Level_Reward_Coins": [100, 100, 150, 200, 250, 300, 350, 400, 450, 500, 600],
            "Win_Stars": [f"Canvas/LevelComplete/Star{i}" for i in range(3)],
            "Cash_Icon": "Canvas/LevelComplete/CashIcon",
            "spriteShieldLocal": "Canvas/ScoreBar/CrestHome", "spriteShieldVisit": "Canvas/ScoreBar/CrestAway",
            "playersLocal": [f"HomeTeam/{n}" for n, _, _ in HOME],
            "playersVisit": [f"AwayTeam/{n}" for n, _, _ in AWAY]}
    # Starts where the centre zone's offset puts it for the ball on the spot, looking at it.
    return obj("InGame", "MainCamera", [8, 13, -7], [50.7, -48.8, 0],
               [core, {"type": "MyCamera", "Ball": "Ball", "targetOffsetPos": [8, 13, -7]},
                {"type": "Camera", "fieldOfView": 40}, {"type": "AudioSource"}, {"type": "AudioPause", "is_sound": True}])


def pitch():
    # The ground's look is the chosen stadium's (content/stadiums.json, by "Selected_Stadium").
    items = [obj("Pitch", position=[0, -0.5, 0], components=[box([2 * HALF_WIDTH + 4, 1, 2 * HALF_LENGTH + 6],
                                                                  bounciness=0.4, layer=GROUND_LAYER),
                                                              {"type": "StadiumLook"}, {"type": "StadiumChoice"}])]
    # Boards all round; the end boards leave the 3 m goal mouth open.
    x = HALF_WIDTH + BOARD / 2
    z = HALF_LENGTH + BOARD / 2
    side = [BOARD, 1.0, 2 * HALF_LENGTH + 2 * BOARD]
    end = [(2 * HALF_WIDTH - 3.2) / 2, 1.0, BOARD]
    end_x = 1.6 + end[0] / 2
    for name, pos, size in [("BoardLeft", [-x, 0.5, 0], side), ("BoardRight", [x, 0.5, 0], side),
                            ("BoardHomeL", [-end_x, 0.5, -z], end), ("BoardHomeR", [end_x, 0.5, -z], end),
                            ("BoardAwayL", [-end_x, 0.5, z], end), ("BoardAwayR", [end_x, 0.5, z], end)]:
        items.append(obj(name, "Scenary", pos, components=[box(size, bounciness=0.5)]))
    # Cut corners, walled up to the roof: a ball must never settle where no player can reach it.
    for sx in (-1, 1):
        for sz in (-1, 1):
            corner = f"{'R' if sx > 0 else 'L'}{'A' if sz > 0 else 'H'}"
            at = [sx * (HALF_WIDTH - 0.45), 0.5, sz * (HALF_LENGTH - 0.45)]
            turn = [0, 45 * sx * sz, 0]
            items.append(obj(f"BoardCorner{corner}", "Scenary", at, turn, components=[box([1.9, 1.0, BOARD], bounciness=0.5)]))
            items.append(obj(f"WallCorner{corner}", "Scenary", [at[0], 1 + ROOF_WALL / 2, at[2]], turn,
                             components=[box([1.9, ROOF_WALL, BOARD], bounciness=0.5)]))
    # Invisible walls above the boards and a roof keep every deflection in play, as the stands'
    # netting would; the end walls leave the goal mouths open below the crossbar.
    wall = ROOF_WALL
    for name, pos, size in [("WallLeft", [-x, 1 + wall / 2, 0], [BOARD, wall, side[2]]),
                            ("WallRight", [x, 1 + wall / 2, 0], [BOARD, wall, side[2]]),
                            ("WallHomeL", [-end_x, 1 + wall / 2, -z], [end[0], wall, BOARD]),
                            ("WallHomeR", [end_x, 1 + wall / 2, -z], [end[0], wall, BOARD]),
                            ("WallHomeTop", [0, 2.2 + (wall - 1.2) / 2, -z], [3.2, wall - 1.2, BOARD]),
                            ("WallAwayL", [-end_x, 1 + wall / 2, z], [end[0], wall, BOARD]),
                            ("WallAwayR", [end_x, 1 + wall / 2, z], [end[0], wall, BOARD]),
                            ("WallAwayTop", [0, 2.2 + (wall - 1.2) / 2, z], [3.2, wall - 1.2, BOARD]),
                            ("Roof", [0, 1 + wall + BOARD / 2, 0], [2 * x + BOARD, BOARD, 2 * z + BOARD])]:
        items.append(obj(name, "Scenary", pos, components=[box(size, bounciness=0.3 if name == "Roof" else 0.5)]))
    return items


def goal(name, z, turn, keeper):
    parts = [obj("Mouth", position=[0, 1, -0.5], components=[
                 box([3, 2, 1], isTrigger=True, layerMask=BALL_ONLY), {"type": "Goal", "goalKeeper": keeper, "ingame": "InGame"},
                 {"type": "AudioSource", "clip": "goal_cheer"}, {"type": "AudioPause", "is_sound": True}])]
    for pname, pos, size, bounce in [("PostL", [-1.55, 1, 0], [0.1, 2, 0.1], 0.6),
                                     ("PostR", [1.55, 1, 0], [0.1, 2, 0.1], 0.6),
                                     ("Crossbar", [0, 2.05, 0], [3.2, 0.1, 0.1], 0.6),
                                     ("NetBack", [0, 1, -1.2], [3.2, 2.1, 0.1], 0.05),
                                     ("NetTop", [0, 2.1, -0.6], [3.2, 0.1, 1.2], 0.05),
                                     ("NetL", [-1.6, 1, -0.6], [0.1, 2.1, 1.2], 0.05),
                                     ("NetR", [1.6, 1, -0.6], [0.1, 2.1, 1.2], 0.05)]:
        parts.append(obj(pname, "Scenary", pos, components=[box(size, bounciness=bounce)]))
    return obj(name, position=[0, 0, z], rotation=[0, turn, 0], children=parts)


HOME = [("Defender", [-3, 0, -12], "DEFENDER"), ("Defender2", [3, 0, -12], "DEFENDER"),
        ("Middler", [0, 0, -7], "MIDDLER"), ("Striker", [0, 0, -2.5], "ATTACKER")]
AWAY = [("Defender", [3, 0, 12], "DEFENDER"), ("Defender2", [-3, 0, 12], "DEFENDER"),
        ("Middler", [0, 0, 7], "MIDDLER"), ("Striker", [0, 0, 2.5], "ATTACKER")]


def team(name, tag, players, turn, keeper, keeper_tag, keeper_z, attacks):
    children = []
    for pname, pos, role in players:
        children.append({"prefab": "Player", "name": pname, "tag": tag, "position": pos, "rotation": [0, turn, 0],
                         "set": {"": {"Player": {"type": role, "goalPosition": attacks}}}})
    children.append({"prefab": "GoalKeeper", "name": keeper, "tag": keeper_tag, "position": [0, 0, keeper_z],
                     "rotation": [0, turn, 0],
                     "set": {"": {"GoalKeeper": {"centro_campo": "CentroCampo", "Ball": "Ball", "coreGame": "InGame"}}}})
    return obj(name, children=children)


def markers():
    return [
        obj("CentroCampo", position=[0, 0, 0]),
        # The points each side's carriers run to and shoot at: the middle of the goal they attack.
        obj("GoalPositionAway", position=[0, 0, HALF_LENGTH], rotation=[0, 180, 0]),
        obj("GoalPositionHome", position=[0, 0, -HALF_LENGTH]),
        obj("HomeKeeperArea", position=[0, 0, -19],
            components=[{"type": "Area", "goalkeeper": "HomeTeam/HomeKeeper", "coreGame": "InGame"}]),
        obj("AwayKeeperArea", position=[0, 0, 19],
            components=[{"type": "Area", "goalkeeper": "AwayTeam/AwayKeeper", "coreGame": "InGame"}]),
        obj("AreaCorner", position=[9, 0.5, 18], components=[box([2, 1, 2], isTrigger=True, layerMask=BALL_ONLY)]),
    ] + camera_zones() + sound()


def camera_zones():
    # Thirds of the pitch along z with small gaps, so every crossing is a fresh entry.
    zones = []
    for name, tag, z, length in [("CameraZoneLeft", "left", -15.1, 15.8), ("CameraZoneCenter", "center", 0, 13.6),
                                 ("CameraZoneRit", "rit", 15.1, 15.8)]:
        zones.append(obj(name, tag, [0, 4, z], components=[
            box([24, 10, length], isTrigger=True, layerMask=BALL_ONLY), {"type": "campositionsetting"}]))
    return zones


def sound():
    return [obj("InteractiveSound", components=[
                {"type": "AudioSource", "clip": "win_music"},
                {"type": "interactivesound", "clicksound": "click", "footsound": "footstep", "punchsound": "kick",
                 "Win_Music": "win_music"},
                {"type": "AudioPause", "is_sound": True}]),
            # The crowd; the win sequence hides it by this name.
            obj("fifaaudio", components=[
                {"type": "AudioSource", "clip": "crowd", "loop": True, "playOnAwake": True},
                {"type": "AudioPause", "is_music": True}])]


def ball():
    return [obj("Ball", "Ball", [0, 0.11, 0], components=[
                # Heavier than a real ball: the kicks' impulses are tuned for this mass.
                # The hardest shot leaves at about 28 m/s; nothing leaves faster.
                {"type": "Rigidbody", "mass": 2.0, "drag": 0.1, "angularDrag": 0.5, "maxSpeed": 30.0},
                {"type": "SphereCollider", "radius": 0.11, "bounciness": 0.6, "layer": BALL_LAYER},
                {"type": "Ball", "coreGame": "InGame"}, {"type": "AudioSource", "clip": "kick"},
                {"type": "AudioPause", "is_sound": True}]),
            obj("ShadowBall", "ShadowBall", [0, 0.1, 0]),
            obj("Selector", "PlayerSelected", [0, 0.05, 0], components=[{"type": "RotateSelector"}])]


def ui(name, comps, children=None, active=True):
    return obj(name, active=None if active else False, components=comps, children=children)


def rect(amin, amax, omin, omax):
    return {"type": "UIRect", "anchorMin": amin, "anchorMax": amax, "offsetMin": omin, "offsetMax": omax}


FULL = rect([0, 0], [1, 1], [0, 0], [0, 0])
TEAMS = ["France", "England", "Spain", "Brazil", "Argentina", "Italy", "EEUU", "Germany"]
CRESTS = [f"Textures/Crests/{t}" for t in TEAMS]


def crest(team):
    return f"Textures/Crests/{team}"


def canvas():
    return ui("Canvas", [FULL], [
        ui("ScoreBar", [rect([0.5, 1], [0.5, 1], [-235, -70], [235, -10]), {"type": "UIImage", "color": [0.05, 0.08, 0.2, 0.85]}], [
            ui("Score", [rect([0.5, 0.5], [0.5, 0.5], [-60, -25], [60, 25]), {"type": "UIText", "text": "0  0", "fontSize": 36},
                         {"type": "ScoreHUD"}]),
            ui("Clock", [rect([1, 0.5], [1, 0.5], [-82, -20], [-8, 20]), {"type": "UIText", "text": "00:00", "fontSize": 28},
                         {"type": "ScorerTimeHUD"}]),
            # Without saved choices the match is EEUU against Germany: their crests until a key says otherwise.
            ui("CrestHome", [rect([0.5, 0.5], [0.5, 0.5], [-150, -24], [-102, 24]),
                             {"type": "UIImage", "sprite": crest("EEUU")},
                             {"type": "AskLocalShield", "shields": CRESTS}]),
            ui("CrestAway", [rect([0.5, 0.5], [0.5, 0.5], [102, -24], [150, 24]),
                             {"type": "UIImage", "sprite": crest("Germany")},
                             {"type": "AskVisitShield", "shields": CRESTS}])]),
        ui("LevelTime", [rect([0.5, 0.6], [0.5, 0.6], [-300, -40], [300, 40]), {"type": "UIText", "text": "", "fontSize": 48}]),
        ui("UserGoal", [rect([0.5, 0.5], [0.5, 0.5], [-250, -60], [250, 60]), {"type": "UIImage", "color": [0.05, 0.08, 0.2, 0.8]},
                        {"type": "UIText", "text": "GOAL!", "fontSize": 72}], active=False),
        ui("OpponentGoal", [rect([0.5, 0.5], [0.5, 0.5], [-250, -60], [250, 60]), {"type": "UIImage", "color": [0.05, 0.08, 0.2, 0.8]},
                            {"type": "UIText", "text": "GOAL...", "fontSize": 72}], active=False),
        ui("Controls", [FULL], controls()),
        ui("WinAudio", [{"type": "AudioSource", "clip": "win_music"}, {"type": "AudioPause", "is_music": True}],
           active=False),
        result_panel("LevelComplete", won=True),
        result_panel("LevelFailed", won=False)] + pause() + [loading(), house_ad.ad_card()])


# The object that holds the result panels' buttons (Next, Restart, Home).
BUTTONS = "ResultButtons"


def result_buttons():
    panel = "Canvas/LevelComplete"
    return obj(BUTTONS, components=[{"type": "buttonmanager1",
                                     "Level_Win_Buttons": [f"{panel}/Next", f"{panel}/Restart", f"{panel}/Home"],
                                     "Loading_Screen": "Canvas/Loading"}])


def loading():
    """Shown on the way out after Next or Home; the label is all it needs for the 3 s wait."""
    return ui("Loading", [FULL, {"type": "UIImage", "color": [0.02, 0.04, 0.12, 0.85], "blocksPointers": True}], [
        ui("Label", [rect([0.5, 0.5], [0.5, 0.5], [-300, -40], [300, 40]),
                     {"type": "UIText", "text": "LOADING", "fontSize": 56}])], active=False)


def centred(x0, y0, x1, y1):
    return rect([0.5, 0.5], [0.5, 0.5], [x0, y0], [x1, y1])


def text(name, box, words, size, align=1, colour=None):
    t = {"type": "UIText", "text": words, "fontSize": size, "alignment": align}
    if colour:
        t["color"] = colour
    return ui(name, [centred(*box), t])


# The pause menu's button look; the buttons' actions are bound by the post-match flow.
BUTTON_COLOUR = [0.1, 0.35, 0.75, 0.95]


def result_panel(name, won):
    """The result over the calm full-time view, in two parts that leave the middle of the screen
    to the players: a card at the top with the result as its title and both crests and team
    names either side of the final score; a bar at the bottom with the coin lines and the
    Next / Restart / Home buttons. The lines are filled by FullTimePanel, a win's coin numbers
    by the controller."""
    path = f"Canvas/{name}"
    gold = [1.0, 0.84, 0.3, 1]
    card = [0.05, 0.08, 0.2, 0.92]

    def button(bname, words, x, op):
        return ui(bname, [centred(x - 105, -336, x + 105, -280), {"type": "UIImage", "color": BUTTON_COLOUR},
                          {"type": "UIText", "text": words, "fontSize": 28},
                          {"type": "UIButton", "onClick": [{"target": BUTTONS, "component": "buttonmanager1", "op": op}],
                           "isBack": bname == "Home"}])

    def star(i):
        # Three stars over the card's top edge: a training task's win shows them all.
        x, y, r = (i - 1) * 90, 372 if i == 1 else 356, 40 if i == 1 else 32
        return ui(f"Star{i}", [centred(x - r, y - r, x + r, y + r), {"type": "UIImage", "sprite": "Textures/UI/star"}],
                  active=False)

    children = [
        ui("Card", [centred(-400, 116, 400, 344), {"type": "UIImage", "color": card}]),
        ui("TitleBand", [centred(-400, 272, 400, 344), {"type": "UIImage", "color": [0.1, 0.3, 0.68, 1]}]),
        text("Title", (-380, 276, 380, 340), "YOU WIN" if won else "", 54),
        ui("HomeCrest", [centred(-382, 132, -282, 256), {"type": "UIImage", "sprite": crest("EEUU")}]),
        text("HomeName", (-272, 166, -112, 222), "EEUU", 30, align=0),
        text("Score", (-110, 144, 110, 244), "0 - 0", 76),
        text("AwayName", (112, 166, 272, 222), "GERMANY", 30, align=2),
        ui("AwayCrest", [centred(282, 132, 382, 256), {"type": "UIImage", "sprite": crest("Germany")}]),
        ui("Bar", [centred(-400, -350, 400, -212), {"type": "UIImage", "color": card}]),
        text("RewardLabel", (-380, -264, -130, -226), "Reward:", 30, align=2),
        text("Reward", (-118, -264, 40, -226), "" if won else "0", 30, align=0, colour=gold),
        text("CoinsLabel", (40, -264, 190, -226), "Coins:", 30, align=2),
        text("Coins", (246 if won else 202, -264, 380, -226), "", 30, align=0, colour=gold),
        # A lost match has two buttons, centred; a win puts NEXT first.
        button("Restart", "RESTART", 0 if won else -125, "Restart_Button_Pressed"),
        button("Home", "HOME", 250 if won else 125, "Home_Button_Pressed"),
    ]
    # Only a win leads on; a lost match is played again or left. NEXT comes first, so it has the focus.
    if won:
        children.insert(children.index(next(c for c in children if c["name"] == "Restart")),
                        button("Next", "NEXT", -250, "Next_Button_Pressed"))
        children.append(ui("CashIcon", [centred(204, -262, 238, -228), {"type": "UIImage", "sprite": "Textures/UI/coin"}],
                           active=False))
        children += [star(i) for i in range(3)]
    panel = {"type": "FullTimePanel", "title": f"{path}/Title", "score": f"{path}/Score",
             "homeName": f"{path}/HomeName", "awayName": f"{path}/AwayName",
             "homeCrest": f"{path}/HomeCrest", "awayCrest": f"{path}/AwayCrest", "titleBand": f"{path}/TitleBand"}
    # A won match's coin lines come from the controller; a lost one shows the total as it stands.
    if not won:
        panel["coins"] = f"{path}/Coins"
    # No dimming: the players are still out there, celebrating or not.
    return ui(name, [FULL, panel], children, active=False)


def full_time(camera_object):
    """The full-time parts of the camera object: what the controller hides at the end (the two
    sides' goal banners rather than the teams, who stay on the pitch for their clips) and the
    camera's calm view of the whole pitch, which hides the rest of the play-time HUD."""
    core = next(c for c in camera_object["components"] if c["type"] == "CoreGame")
    core["Player_Team_to_Off"] = "Canvas/UserGoal"
    core["Opponent_Team_to_Off"] = "Canvas/OpponentGoal"
    camera_object["components"].append(
        {"type": "FullTimeView", "position": [34, 22, 0], "lookAt": [0, 0, 0], "easeSeconds": 2.5,
         "hideAtFullTime": ["Canvas/PauseButton", "Canvas/Controls", "Selector"]})
    return camera_object


def controls():
    # The stick bottom left, pass and shoot bottom right: thumbs rest there on a phone held sideways.
    # The ball reads "Fire1" held as the pass control and "Fire2" held as the shoot control.
    return [
        ui("DualJoysticks", [rect([0, 0], [0, 0], [40, 40], [280, 280]), {"type": "UIImage", "sprite": "Textures/UI/stick",
                                                                           "color": [1, 1, 1, 0.55]},
                             {"type": "VirtualStick"}]),
        ui("PassButton", [rect([1, 0], [1, 0], [-330, 40], [-210, 160]), {"type": "UIImage", "sprite": "Textures/UI/pass"},
                          {"type": "VirtualButton", "button": "Fire1"}]),
        ui("ShootButton", [rect([1, 0], [1, 0], [-170, 70], [-40, 200]), {"type": "UIImage", "sprite": "Textures/UI/shoot"},
                           {"type": "VirtualButton", "button": "Fire2"}]),
    ]


def pause():
    # Outside the controls root, so that the pause button still works while the game is paused.
    def button(name, text, op, y, component="PauseScript", target="Canvas/PauseButton", extra=()):
        return ui(name, [rect([0.5, 0.5], [0.5, 0.5], [-150, y - 35], [150, y + 35]),
                         {"type": "UIImage", "color": [0.1, 0.35, 0.75, 0.95]},
                         {"type": "UIText", "text": text, "fontSize": 36},
                         {"type": "UIButton", "onClick": [{"target": target, "component": component, "op": op}]}] + list(extra))
    menu = "Canvas/PauseMenu/"
    return [
        ui("PauseButton", [rect([1, 1], [1, 1], [-90, -90], [-20, -20]), {"type": "UIImage", "sprite": "Textures/UI/pause"},
                           {"type": "VirtualButton", "button": "Pause"},
                           {"type": "PauseScript", "pausemenu": "Canvas/PauseMenu", "Player_Team_to_Off": "HomeTeam",
                            "Opponent_Team_to_Off": "AwayTeam", "Control_Input": "Canvas/Controls",
                            "Score_Bar_Img": "Canvas/ScoreBar"}]),
        # The player's touch options (stick mode, size, opacity, side) laid onto the controls at kick-off.
        ui("ControlsOptions", [{"type": "ControlsOptions", "stick": "Canvas/Controls/DualJoysticks",
                                "buttons": ["Canvas/Controls/PassButton", "Canvas/Controls/ShootButton"]}]),
        # Escape and B are the pause toggle here, so no button of this menu is marked as the way back.
        ui("PauseMenu", [FULL, {"type": "UIImage", "color": [0, 0, 0, 0.7]}], [
            ui("Box", [rect([0.5, 0.5], [0.5, 0.5], [-190, -235], [190, 235]), {"type": "UIImage", "color": [0.05, 0.08, 0.2, 0.92]}]),
            button("Resume", "RESUME", "pause", 180),
            button("Faster", "FASTER", "Increasetime", 90),
            button("Normal", "NORMAL SPEED", "Normalime", 0),
            button("Restart", "RESTART", "OnClick", -90, "RestartHUD", menu + "Restart", [{"type": "RestartHUD"}]),
            button("Home", "HOME", "OnClick", -180, "HomeButtonHUD", menu + "Home", [{"type": "HomeButtonHUD"}])],
           active=False)]


def scene():
    objects = [full_time(camera())] + pitch()
    objects.append(goal("HomeGoal", -HALF_LENGTH, 0, "HomeTeam/HomeKeeper"))
    objects.append(goal("AwayGoal", HALF_LENGTH, 180, "AwayTeam/AwayKeeper"))
    objects += ball() + markers()
    objects.append(team("HomeTeam", "PlayerTeam1", HOME, 0, "HomeKeeper", "GoalKeeper", -19, "GoalPositionAway"))
    objects.append(team("AwayTeam", "OponentTeam", AWAY, 180, "AwayKeeper", "GoalKeeper_Opponent", 19, "GoalPositionHome"))
    objects.append(result_buttons())
    objects.append(canvas())
    return {"objects": objects}


if __name__ == "__main__":
    with open("content/scenes/Football_Match.json", "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
