#!/usr/bin/env python3
"""Generates the six mission scenes (build indices 2..7): an island with hills and sea (terrain
heightfield, water), the airfield (runway, hangars, tower, buildings, trees), the landing zone,
route boxes, collectibles with their route markers, the seven aircraft from the aircraft
templates, the HUD with the mission panels, the loader object, camera and light, and a sky per
mission. Usage: missions.py OUT_DIR. Deterministic (fixed seeds)."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from aircraft import chase_camera, hud_overrides, scene_overrides  # noqa: E402
from frontend import CLIPS  # noqa: E402
from mission_world import (CENTER, BOUNDARY, RUNWAY_LEN, RUNWAY_W, ZONE_Z, height, world_objects)  # noqa: E402
from mission_ui import canvas  # noqa: E402
from kit import comp, mesh, obj, place, scene, write  # noqa: E402

# Per mission: air start, timer seconds (0 none), bird strike, sky.
MISSIONS = {
    1: dict(fly=False, timer=0, bird=False, sky="morning"),
    2: dict(fly=True, timer=0, bird=False, sky="sunset"),
    3: dict(fly=False, timer=240, bird=False, sky="haze"),
    4: dict(fly=False, timer=0, bird=True, sky="clear"),
    5: dict(fly=True, timer=300, bird=False, sky="dusk"),
    6: dict(fly=False, timer=0, bird=False, sky="overcast"),
}


def start_of(m, cfg):
    """Ground start at height 2 on the runway's south end, heading north; air starts north-west
    of the runway heading for it, above 2.3, near enough for the slowest aircraft's fuel."""
    if cfg["fly"]:
        return (-360, 80, 1320), (0, 160, 0)
    return (0, 2, -RUNWAY_LEN / 2 + 40), (0, 0, 0)


def route_for(m, cfg, start):
    """Route boxes, collectibles and checkpoints along the mission's way round."""
    rng = random.Random(100 + m)
    if cfg["fly"]:
        # From the north-west, down the west coast, round to the south and up to the runway.
        way = [(-900, 80, 1300), (-1100, 70, 500), (-800, 60, -400), (-300, 50, -1100)]
    else:
        # Take off north, swing east and back down to approach from the south.
        way = [(0, 60, 1200), (700, 80, 1700), (1200, 80, 800), (700, 60, -700)]
    if m in (3, 6):  # the longer way round, over the hills
        way = [(x * 1.15, y + 20, z * 1.1) for x, y, z in way]
    way = [(x + rng.uniform(-60, 60), y, z + rng.uniform(-60, 60)) for x, y, z in way]
    # Well clear of the ground below, under the 150 ceiling.
    return [(x, min(130, max(y, height(x, z) + 45)), z) for x, y, z in way]


def sound_player():
    """The mission's sound player: every cue's clip (named after its field), played at the main
    camera."""
    return obj("SoundPlayer", comps=[comp("PlaySound", main_camera="MainCamera", **{c: c for c in CLIPS})])


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


def mission(m):
    cfg = MISSIONS[m]
    index = m + 1
    start, start_rot = start_of(m, cfg)
    way = route_for(m, cfg, start)
    hud = "/Canvas/gamePlay/flight_hud"

    aircraft = []
    for n in range(7):
        comps = scene_overrides()
        comps["HeliController"].update(hud_overrides(hud, throttle="/Canvas/gamePlay/throtle_Slider",
                                                     center="/MissionCenter", boundary=BOUNDARY, is_fly=cfg["fly"]))
        aircraft.append({"template": "aircraft_%d" % n, "name": "aircraft_%d" % n, "position": list(start),
                         "rotation": list(start_rot),
                         "override": {"": {"components": comps},
                                      "instruments/direction_arrow": {
                                          "components": {"indictorDir": {"targets": ["/LandingZone"]}}}}})
    names = ["aircraft_%d" % n for n in range(7)]

    # Landing zone: the north half of the runway, up to y 3.
    zone_len = RUNWAY_LEN / 2 - 20
    land = obj("LandingZone", [comp("BoxCollider", isTrigger=True, size=[RUNWAY_W, 3, zone_len])], pos=(0, 1.5, ZONE_Z),
               tag="landstay", children=[
                   obj("zone_arrow_%d" % k, [mesh("arrow:8", (1, 0.45, 0.05, 1), unlit=True)], pos=(0, 16, -zone_len / 2 + 40 + k * (zone_len - 80) / 2)) for k in range(3)])
    # Landing instructions: a gate on the approach from the south, clear of every start.
    instr = obj("LandingInstructions", [comp("BoxCollider", isTrigger=True, size=[400, 90, 30]),
                 comp("landingdetect", LandingPanel="Canvas/LandingPanel")], pos=(0, 45, -1150))
    # Route boxes: the first two legs, each a gate facing along the route.
    route = []
    for i in range(2):
        a, b = way[i], way[i + 1]
        route.append(obj("box_Trig_%d" % i, [comp("BoxCollider", isTrigger=True, size=[60, 50, 10]),
                                                 mesh("route_box:60:50:10", (0.2, 0.9, 1, 1), unlit=True)], pos=a,
                         tag="box_Trig", rot=(0, heading(a, b), 0)))
    # Collectibles between the route points; checkpoints (arrows) above the next ones, [2] and [3]
    # shown as collectibles are taken.
    coins, checkpoints = [], []
    for i in range(4):
        a, b = way[min(i, 3)], way[min(i + 1, 3)] if i < 3 else (0, 40, -700)
        p = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2)
        coins.append(obj("collectible_%d" % i, [comp("BoxCollider", isTrigger=True, size=[14, 14, 14]),
                          comp("SpriteRenderer", sprite="dot", size=[3, 3], color=[1, 0.9, 0.3, 0.9]),
                          comp("destroy_this", this_number=min(i, 2))], pos=p, rot=(0, heading(a, b), 0),
                         children=[{"template": "collectible_bob", "name": "bob"}]))
        checkpoints.append(obj("checkpoint_%d" % i, [mesh("arrow:10", (0.2, 1, 0.3, 1), unlit=True)], pos=(p[0], p[1] + 22, p[2]), active=i < 2))
    follow = obj("Route", comps=[comp("Follow_Checkpoints", checkpoints=["checkpoint_%d" % i for i in range(4)])])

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
              fuel=["Canvas/gamePlay/fuel_%d" % i for i in range(12)], fuel_index=11, fuel_decrease_rate=10,
              alert_fuel="Canvas/alert_fuel", fuel_Counter_bg="Canvas/fuel_Counter_bg",
              fuel_end_text="Canvas/failedDialogue/fuel_end_text", fuel_audio="GameManager")
    pa = dict(isTime_Based=cfg["timer"] > 0, missionTime=cfg["timer"] or 60, players=names,
              conves="Canvas", Score="Canvas/Score", time_end_text="Canvas/failedDialogue/time_end_text")
    if cfg["bird"]:
        gm["segull"] = "Bird"
    # The low-fuel warning loops from the start, muted until the offer (Game_Manager.fuel_audio).
    warning = comp("AudioSource", clip="fuel_warning", loop=True, mute=True, playOnAwake=True)
    report = {k: "Canvas/completeDialogue/landing_" + v for k, v in
              dict(sinkText="sink", speedText="speed", distanceText="distance", gradeText="grade").items()}
    manager = obj("GameManager", comps=[comp("Game_Manager", **gm), comp("plane_activator", **pa), warning,
                                        comp("Landing_Report", zone="LandingZone", **report)])

    cam_pos = (start[0], start[1] + 6, start[2] - 24)
    # The chase camera where its rig puts it: 14 behind the aircraft and 4 above.
    yaw = math.radians(start_rot[1])
    chase_pos = [start[0] - 14 * math.sin(yaw), start[1] + 4, start[2] - 14 * math.cos(yaw)]
    objects = world_objects(m, cfg["sky"]) + [
        land, instr, follow, obj("MissionCenter", pos=CENTER), canvas(m, cfg, hud), manager,
        sound_player(), {"template": "SliderMgr"},
        {"template": "ads_manager", "name": "AdsManager"}, {"template": "ads", "name": "Ads"},
        obj("MainCamera", [comp("Camera", fieldOfView=60, farClip=4000), comp("AudioListener")], pos=cam_pos,
            rot=(8, start_rot[1], 0)),
        chase_camera(["/" + n for n in names], chase_pos, [10, start_rot[1], 0]),
    ] + route + checkpoints + coins + aircraft + [
        {"template": "landing_arrows", "name": "landing_arrows", "position": [0, 1.5, ZONE_Z]},
        {"template": "traffic", "name": "traffic", "position": [900, 160, 900]},
        {"template": "fps_counter", "name": "fps_counter"},
    ]
    if cfg["bird"]:
        # The bird crosses the strike trigger, on an object of its own, in front of the start; it
        # flies at 5 m/s under the intro's half time scale, so it starts 18 m short of the trigger.
        aims = [obj("aim_%d" % n, pos=(start[0], start[1] + 1, start[2] + 40)) for n in range(7)]
        objects += aims
        # The bird carries a kinematic body: two triggers without one are never paired.
        objects.append(obj("Bird", [mesh("bird", (0.95, 0.95, 0.95, 1)),
                           comp("Rigidbody", isKinematic=True, useGravity=False),
                           comp("SphereCollider", isTrigger=True, radius=1),
                           comp("segal_mov", target_obj=["aim_%d" % n for n in range(7)])], pos=(0, start[1] + 1, start[2] + 78), active=False, tag="segull"))
        objects.append(obj("StrikeTrigger", [comp("BoxCollider", isTrigger=True, size=[40, 20, 4]),
                            comp("triggerEnterRing", segull_obj="Bird", game_play="Canvas/gamePlay",
                                 joystick="Canvas/joyStick", main_camera="MainCamera")], pos=(0, start[1] + 1, start[2] + 60)))
    return {"name": "Mission%d" % m, "objects": objects}


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    for m in MISSIONS:
        write(os.path.join(out, "scenes", "mission%d.json" % m), mission(m))


if __name__ == "__main__":
    main()
