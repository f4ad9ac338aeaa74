#!/usr/bin/env python3
"""Writes the training scene and what only it uses:

  content/scenes/Training_Gameplay.json  five short tasks on the match pitch, one scene for all
  content/models/cone.json               a training cone

The tasks (the level being played picks one set-up under "Levels"; the home side attacks +z):
  1 stick only: run the ball into the empty goal from 9 m out
  2 pass button only: pass to the team-mate (the ball's second contact ends it)
  3 stick only: take the ball through the gaps of three rows of cones and into the goal
  4 shoot button only: score from 3.5 m before the defender running in takes the ball
  5 stick and shoot: score past the keeper; a ball that touches him fails the task

Shared look: panels [0.05, 0.08, 0.2, 0.92], buttons [0.1, 0.35, 0.75, 0.95] with white 36 px
text, titles 56 px. Run from the repository root: python3 tools/content/make_training_scene.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_match_scene as match  # noqa: E402
import make_textures as tex  # noqa: E402
from make_menu_scenes import at, text  # noqa: E402

obj, ui, rect, FULL = match.obj, match.ui, match.rect, match.FULL
PANEL = [0.05, 0.08, 0.2, 0.92]
BUTTON = [0.1, 0.35, 0.75, 0.95]
DIM = [0.01, 0.02, 0.06, 0.55]
GOLD = [1, 0.84, 0.3, 1]
TEXT, TITLE = 36, 56
GOAL_Z = match.HALF_LENGTH
BALL_Y = 0.11

OBJECTIVES = [
    "",
    "SCORE\nRun the ball into the empty goal.\n\nYou have the stick only (arrows, WASD or the pad's left stick).",
    "PASS\nPass the ball to your team-mate.\n\nYou have the pass button only (Z or the pad's A).",
    "DRIBBLE\nTake the ball through the gap in each row of cones,\nthen run it into the goal.\n\nYou have the stick only.",
    "BEAT THE DEFENDER\nA defender is coming for the ball. Hold SHOOT, let go,\nand score before he gets there.\n\nYou have the shoot button only (X or the pad's B).",
    "BEAT THE KEEPER\nDribble in and score past the keeper.\nIf the ball touches the keeper, the task is failed.\n\nYou have the stick and the shoot button.",
]

# Rows of cones across the pitch for task 3: (z, centre of the 3.6 m gap).
CONE_ROWS = [(-2.0, -5.0), (4.0, 5.0), (10.0, -4.0)]
GAP_HALF = 1.8


def bind(target, component, op, optional=False):
    b = {"target": target, "component": component, "op": op}
    if optional:
        b["optional"] = True
    return b


def button(name, where, words, binds, back=False):
    b = {"type": "UIButton", "onClick": binds}
    if back:
        b["isBack"] = True
    return ui(name, [where, {"type": "UIImage", "color": BUTTON}, {"type": "UIText", "text": words, "fontSize": TEXT}, b])


# ---- the pitch and the people on it ----

def camera():
    cam = match.camera()
    core = cam["components"][0]
    # No clock (a task has no time limit), no score bar, no goal banners.
    for key in ["scorerTime", "User_Goal_Img", "Opponent_Goal_Img", "Level_time_Text", "Score_Card", "Score_Bar_Img",
                "Level_Reward_Coin_Text", "Total_Coin_Text", "spriteShieldLocal", "spriteShieldVisit", "areaCorner"]:
        core.pop(key, None)
    core.update({"areaCorner": "AreaCorner", "Cash_Icon": "Canvas/LevelComplete/Box/Coin",
                 "Win_Stars": [f"Canvas/LevelComplete/Box/Star{i}" for i in range(1, 4)],
                 "playersLocal": ["HomeTeam/Striker", "HomeTeam/Mate"], "playersVisit": ["AwayTeam/Defender"]})
    return cam


def goal(name, z, turn, keeper):
    """The match goal frame; its scoring trigger stays off, the tasks' own volumes count."""
    g = match.goal(name, z, turn, keeper)
    mouth = g["children"][0]
    scorer = next(c for c in mouth["components"] if c["type"] == "Goal")
    scorer["enabled"] = False
    if keeper is None:
        scorer.pop("goalKeeper")
    return g


def home_side():
    def player(name, role):
        return {"prefab": "Player", "name": name, "tag": "PlayerTeam1", "position": [0, 0, 0],
                "set": {"": {"Player": {"type": role, "goalPosition": "GoalPositionAway"}}}}
    # Child 0 is every task's player; child 1 joins him in the passing task.
    return obj("HomeTeam", components=[{"type": "Training_Mode_Player_Activation"}],
               children=[player("Striker", "ATTACKER"), player("Mate", "MIDDLER")])


def away_side():
    return obj("AwayTeam", children=[
        {"prefab": "Player", "name": "Defender", "tag": "OponentTeam", "position": [-6, 0, 17.5], "rotation": [0, 120, 0],
         "set": {"": {"Player": {"type": "DEFENDER", "goalPosition": "GoalPositionHome"}}}},
        # The keeper of the last task; the ball's contact rule knows him by this name.
        {"prefab": "GoalKeeper", "name": "GoalKeeper", "tag": "GoalKeeper_Opponent", "position": [0, 0, GOAL_Z - 1],
         "rotation": [0, 180, 0],
         "set": {"": {"GoalKeeper": {"centro_campo": "CentroCampo", "Ball": "Ball", "coreGame": "InGame"}}}}])


def markers():
    return [
        obj("CentroCampo", position=[0, 0, 0]),
        obj("GoalPositionAway", position=[0, 0, GOAL_Z], rotation=[0, 180, 0]),
        obj("GoalPositionHome", position=[0, 0, -GOAL_Z]),
        obj("AwayKeeperArea", position=[0, 0, GOAL_Z - 1],
            components=[{"type": "Area", "goalkeeper": "AwayTeam/GoalKeeper", "coreGame": "InGame"}]),
        obj("AreaCorner", position=[9, 0.5, 18], components=[match.box([2, 1, 2], isTrigger=True, layerMask=match.BALL_ONLY)]),
    ] + match.camera_zones() + match.sound()


# ---- the tasks ----

def goal_volume():
    # Just inside the goal line, the width and height of the mouth.
    return obj("Target", position=[0, 1, GOAL_Z + 0.6], components=[
        match.box([3, 2, 1], isTrigger=True, layerMask=match.BALL_ONLY), {"type": "Training_Mode_Goal"}])


def cone(name, x, z):
    return obj(name, position=[x, 0, z], components=[
        {"type": "MeshRenderer", "mesh": "models/cone", "materials": [
            {"shader": "Lit", "colors": {"_Color": [1.0, 0.45, 0.05, 1]}},
            {"shader": "Lit", "colors": {"_Color": [0.95, 0.95, 0.95, 1]}}]}])


def cone_row(i, z, gap):
    """A low fence the ball bounces off (players step over it), marked by cones, with one gap."""
    left_end, right_end = gap - GAP_HALF, gap + GAP_HALF
    edge = match.HALF_WIDTH
    parts = []
    for side, a, b in [("L", -edge, left_end), ("R", right_end, edge)]:
        width = b - a
        if width <= 0:
            continue
        parts.append(obj(f"Fence{side}", position=[(a + b) / 2, 0.25, z], components=[match.box([width, 0.5, 0.3], bounciness=0.4)]))
        n = int(width // 1.0)
        for k in range(n + 1):
            x = a + (width * k / n if n else width / 2)
            parts.append(cone(f"Cone{side}{k}", round(x, 3), z))
    return obj(f"Row{i}", children=parts)


def task(level, ball, home, away=(), holder=None, extra=()):
    layout = {"type": "Training_Task_Layout", "ball": ball, "homeSide": "HomeTeam", "home": home,
              "awaySide": "AwayTeam", "away": list(away)}
    if holder:
        layout["holder"] = holder
    return obj(f"Task{level}", active=False, components=[layout], children=list(extra))


def levels():
    return obj("Levels", children=[
        obj("Free", active=False),
        task(1, [0, BALL_Y, 11.7], [[0, 0, 11]], holder="HomeTeam/Striker", extra=[goal_volume()]),
        task(2, [0, BALL_Y, 0.7], [[0, 0, 0], [0, 0, 9]], holder="HomeTeam/Striker"),
        task(3, [0, BALL_Y, -7.3], [[0, 0, -8]], holder="HomeTeam/Striker",
             extra=[goal_volume()] + [cone_row(i + 1, z, g) for i, (z, g) in enumerate(CONE_ROWS)]),
        task(4, [0, BALL_Y, 16.5], [[0, 0, 15.8]], away=["AwayTeam/Defender"], holder="HomeTeam/Striker",
             extra=[goal_volume()]),
        task(5, [0, BALL_Y, 5.7], [[0, 0, 5]], away=["AwayTeam/GoalKeeper"], holder="HomeTeam/Striker",
             extra=[goal_volume()]),
    ])


# ---- the screen ----

def objective_panel():
    box = ui("Box", [at(0, 0, 860, 470), {"type": "UIImage", "color": PANEL}], [
        text("Title", at(0, 170, 800, 70), "TRAINING", TITLE),
        text("Objective", at(0, 15, 800, 230), "", 30),
        button("Ok", at(0, -170, 260, 80), "OK", [bind("Training", "Training_Mode_Controller", "Training_Ok_Button_Pressed")])])
    return ui("Objective", [FULL, {"type": "UIImage", "color": DIM, "blocksPointers": True}], [box], active=False)


def result_panel(name, title, won):
    path = f"Canvas/{name}"
    box_children = [text("Title", at(0, 150, 760, 70), title, TITLE)]
    if won:
        for i, x in enumerate([-110, 0, 110]):
            # Up from the start: every task is won with all three stars.
            box_children.append(ui(f"Star{i + 1}", [at(x, 55 + (12 if i == 1 else 0), 96, 96),
                                                    {"type": "UIImage", "sprite": "Textures/UI/star"}]))
        box_children.append(text("Body", at(0, -35, 700, 50), "Well played. Next takes you to the next task.", 28))
        box_children.append(ui("Coin", [at(0, -35, 10, 10), {"type": "UIImage", "color": [0, 0, 0, 0]}], active=False))
    else:
        box_children.append(text("Body", at(0, 30, 700, 100), "The ball touched the keeper.\nTry again: go round him.", 30))
    buttons = [("Next", "NEXT", "Next_Button_Pressed")] if won else []
    buttons += [("Restart", "RESTART", "Restart_Button_Pressed"), ("Home", "HOME", "Home_Button_Pressed")]
    width = 230
    xs = [(i - (len(buttons) - 1) / 2) * (width + 30) for i in range(len(buttons))]
    for (bname, words, op), x in zip(buttons, xs):
        box_children.append(button(bname, at(x, -140, width, 80), words, [bind(path, "buttonmanager1", op, optional=True)],
                                   back=bname == "Home"))
    manager = {"type": "buttonmanager1", "optional": True,
               "Level_Win_Buttons": [f"{path}/Box/{b[0]}" for b in buttons]}
    box = ui("Box", [at(0, 0, 820, 420), {"type": "UIImage", "color": PANEL}], box_children)
    return ui(name, [FULL, {"type": "UIImage", "color": DIM, "blocksPointers": True}, manager], [box], active=False)


def canvas():
    pause = match.pause()
    script = next(c for c in pause[0]["components"] if c["type"] == "PauseScript")
    script.pop("Score_Bar_Img")
    return ui("Canvas", [FULL], [
        ui("Controls", [FULL], match.controls()),
        # The coin balance (its counter comes with the coins) and the task's banner; both go at the end of a task.
        ui("TopCoins", [at(140, -50, 240, 64, (0, 1)), {"type": "UIImage", "color": PANEL}], [
            text("Label", at(-50, 0, 110, 50), "COINS", 24, GOLD),
            ui("Coins", [at(50, 0, 120, 50), {"type": "UIText", "text": "", "fontSize": 34}, {"type": "Coins", "optional": True}])]),
        ui("TaskBar", [at(0, -50, 300, 64, (0.5, 1)), {"type": "UIImage", "color": PANEL}], [
            text("Label", at(0, 0, 280, 50), "TRAINING", 34)]),
        ui("WinAudio", [{"type": "AudioSource", "clip": "win_music"}, {"type": "AudioPause", "is_music": True}], active=False),
        objective_panel(),
        result_panel("LevelComplete", "TASK COMPLETE", True),
        result_panel("LevelFailed", "TASK FAILED", False)] + pause)


def controller():
    return obj("Training", components=[{
        "type": "Training_Mode_Controller",
        "Levels": ["Levels/Free"] + [f"Levels/Task{i}" for i in range(1, 6)],
        "joystick": "Canvas/Controls/DualJoysticks", "Pass_button": "Canvas/Controls/PassButton",
        "Shoot_button": "Canvas/Controls/ShootButton", "Pause_button": "Canvas/PauseButton",
        "Objective_Panel": "Canvas/Objective", "Level_Cash_Bar": "Canvas/TaskBar", "Top_Coins_Bar": "Canvas/TopCoins",
        "Objective_Text": "Canvas/Objective/Box/Objective", "Task_Objective_Texts": OBJECTIVES}])


def scene():
    objects = [camera()] + match.pitch()
    objects.append(goal("HomeGoal", -GOAL_Z, 0, None))
    objects.append(goal("AwayGoal", GOAL_Z, 180, "AwayTeam/GoalKeeper"))
    objects += match.ball() + markers()
    objects += [home_side(), away_side(), levels(), controller(), canvas()]
    return {"objects": objects}


# ---- the cone and the star ----

def cone_model(sides=16, radius=0.16, height=0.42, band=(0.2, 0.28)):
    """A cone on a square foot: orange with a white band."""
    positions, normals, subs = [], [], {"orange": [], "white": []}
    slope = math.atan2(radius, height)

    def ring_r(y):
        return radius * (1 - y / height)

    cuts = [0.0, band[0] * height / 0.42, band[1] * height / 0.42, height * 0.97]
    mats = ["orange", "white", "orange"]
    for (y0, y1), mat in zip(zip(cuts, cuts[1:]), mats):
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            base = len(positions) // 3
            for a, y in [(a0, y0), (a1, y0), (a1, y1), (a0, y1)]:
                r = ring_r(y)
                positions += [round(r * math.cos(a), 4), round(y + 0.02, 4), round(r * math.sin(a), 4)]
                normals += [round(math.cos(a) * math.cos(slope), 4), round(math.sin(slope), 4), round(math.sin(a) * math.cos(slope), 4)]
            subs[mat] += [base, base + 3, base + 2, base, base + 2, base + 1]
    # The foot: a flat square slab.
    f = radius * 1.35
    for y, ny, flip in [(0.02, 1, False)]:
        base = len(positions) // 3
        for x, z in [(-f, -f), (f, -f), (f, f), (-f, f)]:
            positions += [x, y, z]
            normals += [0, ny, 0]
        subs["orange"] += [base, base + 3, base + 2, base, base + 2, base + 1]
    return {"format": "fb-model", "version": 1, "name": "cone", "vertexCount": len(positions) // 3, "bones": [],
            "positions": positions, "normals": normals,
            "submeshes": [{"material": "orange", "indices": subs["orange"]}, {"material": "white", "indices": subs["white"]}]}


if __name__ == "__main__":
    with open(os.path.join(tex.ROOT, "content", "scenes", "Training_Gameplay.json"), "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    with open(os.path.join(tex.ROOT, "content", "models", "cone.json"), "w") as f:
        json.dump(cone_model(), f, separators=(",", ":"))
        f.write("\n")
