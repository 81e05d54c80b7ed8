#!/usr/bin/env python3
"""Generates the six mission scenes (build indices 2..7): ground and runway, landing zone,
route boxes, collectibles with their route markers, the seven aircraft from the aircraft
templates, the HUD with the mission panels, the loader object, camera and listener.
Usage: missions.py OUT_DIR"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from aircraft import hud_overrides  # noqa: E402

# Per mission: air start, timer seconds (0 none), bird strike, runway z of the landing zone.
MISSIONS = {
    1: dict(fly=False, timer=0, bird=False),
    2: dict(fly=True, timer=0, bird=False),
    3: dict(fly=False, timer=240, bird=False),
    4: dict(fly=False, timer=0, bird=True),
    5: dict(fly=True, timer=300, bird=False),
    6: dict(fly=False, timer=0, bird=False),
}


def obj(name, pos=(0, 0, 0), comps=(), children=(), active=True, tag="Untagged", scale=None):
    o = {"name": name, "position": list(pos), "active": active, "tag": tag,
         "components": list(comps), "children": list(children)}
    if scale:
        o["scale"] = list(scale)
    return o


def comp(kind, **fields):
    return {"type": kind, "fields": fields}


def mesh(name, color=(1, 1, 1, 1)):
    return comp("MeshRenderer", mesh=name, color=list(color))


def panel(name, active=False, comps=(), children=()):
    return obj(name, comps=[comp("RectTransform")] + list(comps), children=children, active=active)


def button(name, op, target="GameManager", active=True):
    return panel(name, active, [comp("Image"), comp("Button", onClick=[{"target": target, "op": op}])])


def text(name, value="", active=True):
    return panel(name, active, [comp("Text", text=value)])


def mission(m):
    cfg = MISSIONS[m]
    index = m + 1
    runway_len = 700
    stars = [panel("star_%d" % i, False, [comp("Image")]) for i in range(3)]
    fuel = [panel("fuel_%d" % i, i == 11, [comp("Image")]) for i in range(12)]
    canvas_children = [
        panel("gamePlay", False, [comp("Animation", clips=["game_play", "throttle_slide"])], [
            panel("throtle_Slider", True, [comp("Slider", value=0.5 if cfg["fly"] else 0)]),
            button("onPauseClick", "onPauseClick"),
            panel("BreakButton", True, [comp("Image"), comp("Button",
                  onPress=[{"target": "GameManager", "op": "BreakPressedDown"}],
                  onRelease=[{"target": "GameManager", "op": "BreakPressedUp"}])]),
            button("landing_DownGear", "landing_DownGear"),
            button("switch_camera", "switch_camera"),
            panel("btnHoldPress", True, [comp("Image"), comp("Button",
                  onPress=[{"target": "GameManager", "op": "pressed"}],
                  onRelease=[{"target": "GameManager", "op": "notpressed"}])]),
            panel("handle_anim", m == 1, [comp("Image")]),
            panel("hand", m == 1, [comp("Image")]),
        ] + fuel),
        panel("instructionBG", False, [comp("Image")], [button("InstructionClose", "InstructionClose")]),
        panel("pauseDialogue", False, [comp("Image")], [
            button("onResumeClick", "onResumeClick"), button("onMenuClick", "onMenuClick"),
            button("onRestartClick", "onRestartClick")]),
        panel("completeDialogue", False, [comp("Image")], stars + [
            text("cashEarned"), text("lifeCash"), button("Continue", "Continue"),
            button("onNextClick", "onNextClick")]),
        panel("failedDialogue", False, [comp("Image")], [
            button("onRestartClick", "onRestartClick"), button("onMenuClick", "onMenuClick"),
            button("skipLevel", "skipLevel"), text("GO_rewardedfailed"),
            panel("fuel_end_text", False, [comp("Text", text="Out of fuel")]),
            panel("Wrong_Landing", False, [comp("Text", text="Crashed")]),
            panel("time_end_text", False, [comp("Text", text="Time is over")])]),
        panel("Alert", False, [comp("Image")], [button("Bonus_health", "Bonus_health"),
                                                 button("onMenuClick", "onMenuClick")]),
        panel("alert_fuel", False, [comp("Image")], [button("Bonus_fuel", "Bonus_fuel"),
                                                      button("close_fuel_bonus", "close_fuel_bonus")]),
        panel("fuel_Counter_bg", False, [comp("Fuel_count_down", fuel_counter_bg="Canvas/fuel_Counter_bg",
                                                count_down_text="Canvas/fuel_Counter_bg/count_down_text")],
              [text("count_down_text", "3")]),
        panel("loading", False, [comp("Image")]),
        panel("LandingPanel", False, [comp("Image")], [button("LandingInstructionClose", "LandingInstructionClose",
                                                               target="LandingInstructions")]),
        text("life_Health"), text("current_level_text"), text("Score", active=False),
        panel("joyStick", False),
    ]
    canvas = obj("Canvas", comps=[comp("Canvas"), comp("RectTransform")], children=canvas_children)

    # Aircraft: ground start at height 2 on the runway's far end, or an air start at 60.
    start = (0, 60, -900) if cfg["fly"] else (0, 2, -runway_len / 2 - 200)
    aircraft = []
    for n in range(7):
        fields = hud_overrides("/flight_hud", throttle="/Canvas/gamePlay/throtle_Slider",
                               center="/MissionCenter", boundary=3000, is_fly=cfg["fly"])
        aircraft.append({"template": "aircraft_%d" % n, "name": "aircraft_%d" % n, "position": list(start),
                         "override": {"": {"components": {"HeliController": fields}}}})
    names = ["aircraft_%d" % n for n in range(7)]

    ground = obj("Ground", (0, -0.5, 0), [comp("BoxCollider", size=[8000, 1, 8000]), mesh("terrain", (0.35, 0.5, 0.3, 1))],
                 tag="Environment", scale=None)
    water = obj("Water", (0, -0.4, 2500), [comp("BoxCollider", size=[3000, 1, 1000]), mesh("water", (0.2, 0.4, 0.7, 1))],
                tag="Water")
    runway = obj("Runway", (0, 0.01, 0), [mesh("runway", (0.25, 0.25, 0.28, 1))], scale=(30, 1, runway_len))
    land = obj("LandingZone", (0, 1.5, 150), [comp("BoxCollider", isTrigger=True, size=[30, 3, 400])], tag="landstay")
    instr = obj("LandingInstructions", (0, 40, -1200) if not cfg["fly"] else (0, 40, -600),
                [comp("BoxCollider", isTrigger=True, size=[200, 80, 20]), comp("landingdetect", LandingPanel="Canvas/LandingPanel")])
    if not cfg["fly"]:
        instr["position"] = [0, 40, 1200]
    route = [obj("box_Trig_%d" % i, (0, 80, 800 + 300 * i), [comp("BoxCollider", isTrigger=True, size=[60, 60, 10]),
                                                          mesh("route_box", (1, 1, 0, 0.4))], tag="box_Trig") for i in range(2)]
    checkpoints = [obj("checkpoint_%d" % i, (-200 + 100 * i, 90, 1600), [mesh("arrow", (0, 1, 0, 1))], active=i < 2)
                   for i in range(4)]
    coins = [obj("collectible_%d" % i, (-200 + 100 * i, 90, 1400),
                 [comp("BoxCollider", isTrigger=True, size=[12, 12, 12]), comp("SpriteRenderer", sprite="coin"),
                  comp("destroy_this", this_number=min(i, 2))]) for i in range(4)]
    follow = obj("Route", comps=[comp("Follow_Checkpoints", checkpoints=["checkpoint_%d" % i for i in range(4)])])
    trees = [obj("tree_%d" % i, (120 * (1 if i % 2 else -1), 5, -600 + 200 * i),
                 [comp("BoxCollider", size=[6, 10, 6]), mesh("tree", (0.2, 0.5, 0.2, 1))], tag="Environment") for i in range(8)]

    gm = dict(current_Level=index, menuLevelNumber=1, isDemo_level=m == 1, isSegull_level=cfg["bird"],
              Player_Collection=names, gamePlay="Canvas/gamePlay", instructionBG="Canvas/instructionBG",
              pauseDialogue="Canvas/pauseDialogue", completeDialogue="Canvas/completeDialogue",
              failedDialogue="Canvas/failedDialogue", joyStick="Canvas/joyStick", main_Camera="MainCamera",
              loading="Canvas/loading", life_Health="Canvas/life_Health", Alert="Canvas/Alert",
              stars_on_Complete=["Canvas/completeDialogue/star_%d" % i for i in range(3)],
              cashEarned="Canvas/completeDialogue/cashEarned", lifeCash="Canvas/completeDialogue/lifeCash",
              throtle_Slider="Canvas/gamePlay/throtle_Slider", handle_anim="Canvas/gamePlay/handle_anim",
              hand="Canvas/gamePlay/hand", Wrong_Landing="Canvas/failedDialogue/Wrong_Landing",
              GO_rewardedfailed="Canvas/failedDialogue/GO_rewardedfailed",
              current_level_text="Canvas/current_level_text",
              fuel=["Canvas/gamePlay/fuel_%d" % i for i in range(12)], fuel_index=11, fuel_decrease_rate=5,
              alert_fuel="Canvas/alert_fuel", fuel_Counter_bg="Canvas/fuel_Counter_bg",
              fuel_end_text="Canvas/failedDialogue/fuel_end_text")
    pa = dict(isTime_Based=cfg["timer"] > 0, missionTime=cfg["timer"] or 60, players=names,
              conves="Canvas", Score="Canvas/Score", time_end_text="Canvas/failedDialogue/time_end_text")
    if cfg["bird"]:
        gm["segull"] = "Bird"
    manager = obj("GameManager", comps=[comp("Game_Manager", **gm), comp("plane_activator", **pa)])

    objects = [ground, water, runway, land, instr, follow, obj("MissionCenter", (0, 0, 600)), canvas,
               {"template": "flight_hud", "name": "flight_hud"}, manager,
               obj("SoundPlayer", comps=[comp("PlaySound")]), {"template": "SliderMgr"},
               {"template": "ads_manager", "name": "AdsManager"}, {"template": "ads", "name": "Ads"},
               obj("MainCamera", (0, 8, -30), [comp("Camera"), comp("AudioListener")]),
               obj("Sun", comps=[comp("Light")])] + route + checkpoints + coins + trees + aircraft
    if cfg["bird"]:
        # The bird crosses the strike trigger, on an object of its own, in front of the start.
        aims = [obj("aim_%d" % n, (start[0], start[1] + 1, start[2] + 40)) for n in range(7)]
        objects += aims
        objects.append(obj("Bird", (0, start[1] + 1, start[2] + 140), [mesh("bird"),
                           comp("SphereCollider", isTrigger=True, radius=1),
                           comp("segal_mov", target_obj=["aim_%d" % n for n in range(7)])], active=False, tag="segull"))
        objects.append(obj("StrikeTrigger", (0, start[1] + 1, start[2] + 60),
                           [comp("BoxCollider", isTrigger=True, size=[40, 20, 4]),
                            comp("triggerEnterRing", segull_obj="Bird", game_play="Canvas/gamePlay",
                                 joystick="Canvas/joyStick", main_camera="MainCamera")]))
    return {"name": "Mission%d" % m, "objects": objects}


def write(path, data):
    text = json.dumps(data, indent=1, sort_keys=True) + "\n"
    if os.path.exists(path) and open(path).read() == text:
        return
    with open(path, "w") as fh:
        fh.write(text)


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    for m in MISSIONS:
        write(os.path.join(out, "scenes", "mission%d.json" % m), mission(m))


if __name__ == "__main__":
    main()
