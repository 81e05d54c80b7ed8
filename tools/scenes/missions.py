#!/usr/bin/env python3
"""Generates the mission scenes (build indices 2..N + 1), the mission table the game reads
(missions.json, see mission_table.py) and the templates the missions share (the runway with its
painted landing zone, the airfield buildings, the mission canvas). Each mission is one entry of
MISSIONS: its title, entry price and music, its place, time of day, rules (air start, timer, bird
strike), runway, route gates, collectibles and no-fly zones; everything else is common and
placed from templates. See README.md for how to add a mission.
Usage: missions.py OUT_DIR [-v] [--with ENTRIES.json]. Deterministic.

The sizes follow the flight model: at full throttle a slow aircraft (0, 1, 2) covers 10 m/s,
13.5 with boost, a fast one five times that, and every aircraft turns at about 8 degrees a
second; so the routes are about 2 to 3 km from brake release to touchdown (three to four
minutes for a slow aircraft, under a minute for a fast one), and the fuel gauge's period and
the timers are set from each route's length."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from aircraft import (AIRCRAFT, GEAR_HOLD, TRIGGER, chase_camera, fuel_endurance, hud_overrides,  # noqa: E402
                      scene_overrides)
from frontend import CLIPS  # noqa: E402
from kit import absolute, comp, mesh, obj, overrides, place, scene, template, write  # noqa: E402
from mission_ui import canvas  # noqa: E402
import mission_table  # noqa: E402
import mission_world as world  # noqa: E402

SLOW_SPEED = 10.0     # m/s of a slow aircraft at full throttle without boost
GATE_W, GATE_H = 44, 30
STRIP_X, STRIP_LEN = -80, 300  # the take-off strip of the ground starts, west of the runway
# The first missions forgive a miss: a runway as wide as a slow aircraft's turning circle (68 m
# across at any speed) with room to spare, and flat grass all round it, no ditch; later ones keep
# a narrow runway with the water ditch and say so in their landing panel.
WIDE_RUNWAY, GRASS = 80, 60
# A circuit flown round the zone (a go-around, a wide turn onto final) stays clear of the no-fly
# zones: none reaches below this height within this distance of the zone.
CIRCUIT_CLEAR, CIRCUIT_TOP = 500, 60

# One entry per mission. Points are (x, y, z) in metres; the runway lies along z, centred on
# the origin, its landing zone at the far end for the landing direction `land` (0: heading
# north, landing zone at the north end; 180: heading south, zone at the south end).
MISSIONS = {
    1: dict(title="Island hop", price=10000, music="music_1",
            shape="islands", palette="island", sky="morning", sea=(0.1, 0.42, 0.6, 1),
            fly=False, timer=False, bird=False, runway=400, land=0, wide=True,
            gates=[(0, 28, 330), (-200, 38, 560), (40, 42, 760), (300, 36, 600), (360, 30, 260), (220, 26, -130)],
            final=(0, 22, -470), no_fly=[(640, 60, 60, 160, 90, 160), (-620, 60, 150, 140, 90, 200)],
            traffic=(-700, 140, 900), props=dict(trees=(60, 11), lighthouse=(420, 330, 26))),
    2: dict(title="Sunset coast", price=10000, music="music_2",
            shape="coast", palette="coast", sky="sunset", sea=(0.16, 0.32, 0.5, 1),
            fly=True, timer=False, bird=False, runway=400, land=0, wide=True,
            start=(-640, 60, 1150), gates=[(-560, 50, 820), (-500, 40, 480), (-380, 34, 150), (-250, 28, -200)],
            final=(0, 22, -470), no_fly=[(600, 70, 620, 220, 110, 260), (-1000, 50, 300, 200, 80, 240)],
            traffic=(600, 140, -600),
            props=dict(town=(-330, -420, 7, 4, 21), trees=(50, 12, 5), lighthouse=(-800, 1300, 28))),
    3: dict(title="Valley run", price=20000, music="music_3",
            shape="valley", palette="valley", sky="haze", sea=None,
            fly=False, timer=True, bird=False, runway=400, land=180, wide=True,
            gates=[(0, 28, 330), (70, 40, 620), (130, 46, 900), (-20, 48, 1060), (-110, 42, 840), (-70, 34, 520)],
            final=(0, 24, 470), no_fly=[(420, 120, 700, 160, 80, 300), (-420, 120, 900, 160, 80, 300)],
            traffic=(0, 145, -700), props=dict(trees=(80, 13, 2, 70))),
    4: dict(title="Farmland", price=30000, music="music_4",
            shape="farmland", palette="farm", sky="clear", sea=None,
            fly=False, timer=False, bird=True, runway=420, land=0,
            gates=[(0, 28, 340), (220, 36, 560), (420, 38, 360), (420, 32, -20), (250, 26, -330)],
            final=(0, 22, -480), no_fly=[(880, 70, 200, 200, 80, 500), (-700, 50, -300, 180, 80, 220)],
            traffic=(-600, 130, 600),
            props=dict(farms=[(-260, 260), (300, -560), (-380, -420), (620, 820)], trees=(70, 14, 1))),
    5: dict(title="Mountain strip", price=40000, music="music_5",
            shape="mountains", palette="mountain", sky="overcast", sea=None,
            fly=True, timer=True, bird=False, runway=240, land=0, airfield=False,
            start=(320, 80, 1200), gates=[(200, 70, 900), (60, 58, 600), (-110, 48, 330), (-170, 38, 0),
                                           (-110, 30, -280)],
            final=(0, 22, -390), no_fly=[(560, 140, -300, 200, 60, 300), (-620, 140, 760, 200, 60, 260)],
            traffic=(0, 148, 1500), props=dict(trees=(40, 15, 1, 40))),
    6: dict(title="Dusk patrol", price=50000, music="music_6",
            shape="dusk_island", palette="dusk", sky="dusk", sea=(0.08, 0.14, 0.26, 1),
            fly=False, timer=False, bird=False, runway=420, land=0, lights=True,
            gates=[(0, 28, 330), (-170, 40, 540), (-190, 46, 820), (50, 46, 960), (310, 36, 760), (380, 30, 430),
                   (290, 26, 90), (160, 24, -220)],
            final=(0, 22, -470), no_fly=[(-640, 110, 700, 200, 80, 260), (800, 60, 300, 160, 80, 200)],
            traffic=(700, 140, 1300), props=dict(town=(200, -700, 5, 5, 26), trees=(70, 16, 2))),
}


def dist(a, b):
    return math.dist(a, b)


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


class Mission:
    """The derived layout of one mission: start, the path flown, zone, area and its ground."""

    def __init__(self, m):
        self.m, self.cfg = m, MISSIONS[m]
        c = self.cfg
        self.index = m + 1
        L = c["runway"]
        self.north = c["land"] == 0
        self.width = WIDE_RUNWAY if c.get("wide") else world.RUNWAY_W
        self.ditch = not c["fly"] and not c.get("wide")
        sign = 1 if self.north else -1
        # The zone: the far part of the runway for the landing direction, 10 m short of its end;
        # landing southward, it keeps clear of the ground start at the south end.
        self.zone_len = min(240, L - 120) if self.north else min(240, L - 160)
        self.zone_z = (L / 2 - 10 - self.zone_len / 2) if self.north else -(L / 2 - 80 - self.zone_len / 2)
        if c["fly"]:
            self.start = c["start"]
            self.start_rot = (0, heading(c["start"], c["gates"][0]), 0)
        else:  # on the take-off strip west of the runway, heading north
            self.start = (STRIP_X, 2, -L / 2 + 22)
            self.start_rot = (0, 0, 0)
        touchdown = (0, 2, self.zone_z - sign * self.zone_len / 3)
        self.path = [self.start] + list(c["gates"]) + [c["final"], touchdown]
        self.length = sum(dist(a, b) for a, b in zip(self.path, self.path[1:]))
        pts = self.path + [(0, 0, -L / 2), (0, 0, L / 2)]
        cx = (min(p[0] for p in pts) + max(p[0] for p in pts)) / 2
        cz = (min(p[2] for p in pts) + max(p[2] for p in pts)) / 2
        self.centre = (round(cx), 0, round(cz))
        reach = max(math.hypot(p[0] - cx, p[2] - cz) for p in pts)
        # Room to swing wide: a fast aircraft turns on a circle of about 340 m.
        self.boundary = int(math.ceil((reach + 1800) / 50) * 50)
        climb = [(STRIP_X, 2, -L / 2), (STRIP_X * 0.5, 40, L / 2 + 380)] if not c["fly"] else []
        # The runway's centre line, far out both ways: a long straight final from either side.
        centre_line = [(0, 40, -sign * (L / 2 + 2500)), (0, 12, -sign * (L / 2 + 150))]
        overrun = [(0, 12, sign * (L / 2 + 150)), (0, 40, sign * (L / 2 + 2500))]
        paths = [self.path[:-1], centre_line, overrun] + ([climb] if climb else [])
        self.place = world.Place(c["shape"], L, paths, self.centre, self.boundary, ditch=self.ditch,
                                 width=self.width)
        # Slow aircraft at full throttle: the gauge offers fuel (10 steps) after 1.5 times the
        # route's flying time; the timer allows the route at a little over full throttle.
        self.seconds = self.length / SLOW_SPEED
        self.fuel_rate = int(math.ceil(self.seconds * 1.5 / 10))
        self.timer = int(math.ceil((self.length / 10.5 + 40) / 10) * 10) if c["timer"] else 0

    def check(self):
        """Refuses a layout the aircraft cannot fly: ground within 15 m under a leg, a gate
        outside the area, a no-fly zone across the path or in the circuit round the zone, a
        ceiling breach."""
        for a, b in zip(self.path[1:-2], self.path[2:-1]):
            for k in range(1, 20):
                t = k / 20
                x, y, z = (a[i] + (b[i] - a[i]) * t for i in range(3))
                g = self.place.height(x, z)
                if y - g < 15:
                    raise SystemExit("mission %d: ground %.0f m under the leg at (%.0f, %.0f)" % (self.m, y - g, x, z))
        for p in self.path:
            if p[1] > 140 or math.hypot(p[0] - self.centre[0], p[2] - self.centre[2]) > self.boundary - 800:
                raise SystemExit("mission %d: %s is too high or near the edge" % (self.m, p))
        for (x, y, z, w, h, d) in self.cfg["no_fly"]:
            for a, b in zip(self.path, self.path[1:]):
                dd, _ = world.seg_dist(x, z, a, b)
                if dd < max(w, d) / 2 + 80:
                    raise SystemExit("mission %d: no-fly zone at (%d, %d) lies across the route" % (self.m, x, z))
            # Metres from the zone's paint to the box, across and along the runway.
            dx = max(0, abs(x) - w / 2 - self.width / 2)
            dz = max(0, z - d / 2 - (self.zone_z + self.zone_len / 2), self.zone_z - self.zone_len / 2 - (z + d / 2))
            if y - h / 2 < CIRCUIT_TOP and math.hypot(dx, dz) < CIRCUIT_CLEAR:
                raise SystemExit("mission %d: no-fly zone at (%d, %d) lies in the circuit round the zone" % (self.m, x, z))


# ---- shared parts ---------------------------------------------------------------------------------

def runway_part(ms):
    # Turned round for a southward landing, so the paint's z and the windsocks' side are mirrored
    # (the windsocks stay east, away from the take-off strip).
    return world.runway(ms.cfg["runway"], ms.zone_len, ms.zone_z if ms.north else -ms.zone_z,
                        ms.cfg.get("lights", False), 1 if ms.north else -1, ms.width)


def runway_template():
    return world.runway(400, 240, 70)


def canvas_template():
    return absolute(canvas(0, dict(fly=False), "/Canvas/gamePlay/flight_hud"), "Canvas")


def placed(name, base, variant, **kw):
    return place(name, variant.get("name"), override=overrides(base, variant) or None, **kw)


# ---- one mission --------------------------------------------------------------------------------

def landing(ms):
    """The zone trigger (tag "landstay") with the arrows over it, the runway, the airfield and the
    landing-instruction trigger on the final approach."""
    L = ms.cfg["runway"]
    rot = None if ms.north else (0, 180, 0)
    # The zone's box reaches only 0.1 m into the trigger of an aircraft standing on its gear: it
    # meets one on its wheels, never one floating over the paint.
    top = GEAR_HOLD - TRIGGER[1] / 2 + 0.1
    zone = obj("LandingZone", [comp("BoxCollider", isTrigger=True, size=[ms.width, top, ms.zone_len])],
               pos=(0, top / 2, ms.zone_z), tag="landstay")
    # The paint faces the landing direction: the runway template turned round for a southward landing.
    runway = placed("runway", runway_template(), runway_part(ms), rot=rot)
    final = ms.cfg["final"]
    sign = 1 if ms.north else -1
    instr_z = -sign * (L / 2 + 170)
    instr = obj("LandingInstructions", [comp("BoxCollider", isTrigger=True, size=[240, 70, 30]),
                                        comp("landingdetect", LandingPanel="Canvas/LandingPanel")],
                pos=(0, min(final[1], 30), instr_z))
    touchdown = ms.zone_z - sign * ms.zone_len / 3
    # Beside and before the runway, beyond the ditch where there is one.
    beyond = world.DITCH[1] + 8 if ms.ditch else 12
    cues = world.approach_cues(ms.place, L, ms.width, sign, touchdown, beyond, 30 + 30 * ms.ditch)
    out = [zone, runway, instr, cues, place("landing_arrows", "landing_arrows", pos=(0, 1.5, ms.zone_z), rot=rot)]
    if ms.cfg.get("airfield", True):  # a mountain strip has no buildings
        out.append(place("airfield", "Airfield", pos=(ms.width / 2 + 40, 0, 0), rot=(0, 180, 0)))
    if ms.ditch:
        out.append(world.channel(L, ms.width, *world.DITCH))
    if not ms.cfg["fly"]:
        # Painted as a taxiway (yellow lines, no numbers or threshold bars): not a place to land.
        out += [obj("TakeoffStrip", [mesh("taxiway:%d:20" % STRIP_LEN)], pos=(STRIP_X, 0.12, -L / 2 + STRIP_LEN / 2))]
    return out


def route(ms):
    """Gates along the way; four collectibles in the gates with a marker above each; the no-fly
    zones (tag "box_Trig") off the route."""
    gates = ms.cfg["gates"]
    out, coins, checkpoints = [], [], []
    for i, g in enumerate(gates):
        nxt = gates[i + 1] if i + 1 < len(gates) else ms.cfg["final"]
        prev = gates[i - 1] if i else ms.start
        yaw = heading(prev, nxt)
        # `aim`: the middle of the opening, where the direction arrow points.
        out.append(obj("gate_%d" % i, [mesh("gate:%d:%d:3" % (GATE_W, GATE_H), unlit=False)],
                       [obj("aim", pos=(0, GATE_H / 2 + 3, 0))],
                       pos=(g[0], g[1] - GATE_H / 2 - 3, g[2]), rot=(0, yaw, 0)))
    # Collectibles in gates 1 .. 4 (the first is left for the climb-out).
    picks = [1, 2, 3, 4] if len(gates) >= 5 else [0, 1, 2, 3]
    for n, gi in enumerate(picks):
        g = gates[gi]
        coins.append(obj("collectible_%d" % n,
                         [comp("BoxCollider", isTrigger=True, size=[30, 30, 30]),
                          comp("SpriteRenderer", sprite="dot", size=[5, 5], color=[1, 0.9, 0.35, 0.35]),
                          comp("destroy_this", this_number=min(n, 2))],
                         pos=g, children=[place("collectible_bob", "bob")]))
        checkpoints.append(obj("checkpoint_%d" % n, [mesh("arrow:8", (0.25, 1, 0.35, 1), unlit=True)],
                               pos=(g[0], g[1] + GATE_H / 2 + 12, g[2]), active=n < 2))
    follow = obj("Route", [comp("Follow_Checkpoints", checkpoints=["checkpoint_%d" % i for i in range(4)])])
    zones = []
    for k, (x, y, z, w, h, d) in enumerate(ms.cfg["no_fly"]):
        zones.append(obj("box_Trig_%d" % k, [comp("BoxCollider", isTrigger=True, size=[w, h, d])], pos=(x, y, z),
                         tag="box_Trig", children=[
                             obj("walls", [mesh("box", (0.95, 0.2, 0.15, 0.16))], scale=(w, h, d)),
                             obj("edges", [mesh("route_box:%d:%d:%d" % (w, h, d), (1, 0.25, 0.2, 1), unlit=True)])]))
    return out + [follow] + checkpoints + coins + zones


def aircraft_set(ms):
    hud = "/Canvas/gamePlay/flight_hud"
    out = []
    for n in range(7):
        comps = scene_overrides()
        comps["HeliController"].update(hud_overrides(hud, throttle="/Canvas/gamePlay/throtle_Slider",
                                                     center="/MissionCenter", boundary=ms.boundary,
                                                     is_fly=ms.cfg["fly"]))
        out.append(place("aircraft_%d" % n, "aircraft_%d" % n, pos=ms.start, rot=ms.start_rot, override={
            "": {"components": comps},
            # The arrow leads through the gates in order, then to the zone.
            "instruments/direction_arrow": {"components": {"indictorDir": {
                "targets": ["/gate_%d/aim" % i for i in range(len(ms.cfg["gates"]))] + ["/LandingZone"]}}},
            # The dial goes with the flight controls, not over the end panels.
            "instruments/speedometer": {"components": {"speedometer": {"panel": "/Canvas/gamePlay"}}}}))
    return out


def sound_player(ms):
    """The mission's sound player: every cue's clip (named after its field), played at the main
    camera; the mission's music and the ambience of its place (surf by the sea, wind up in the
    hills and mountains, a breeze over fields), both following the music setting; the aircraft's
    loops, following the effects setting."""
    ambience = "sea" if ms.cfg["sea"] else "wind" if ms.cfg["shape"] in ("valley", "mountains") else "breeze"
    loops = [obj("music", [comp("AudioSource", clip=ms.cfg["music"], loop=True, volume=0.5)]),
             obj("ambience", [comp("AudioSource", clip=ambience, loop=True, volume=0.4)])]
    # Each aircraft's wind (its own source) and engine follow the effects setting, and so does
    # its flight loop; the mission pauses them on pause, alerts and at its end.
    aircraft = ["aircraft_%d" % n for n in range(7)]
    return obj("SoundPlayer", [comp("PlaySound", main_camera="MainCamera", awakeAudioSources=["SoundPlayer/music", "SoundPlayer/ambience"],
                                    PlaneAudioSources=[s for a in aircraft for s in (a, a + "/engineAudio")],
                                    FlyAudioSources=[a + "/plane_fly" for a in aircraft],
                                    **{c: c for c in CLIPS})], loops)


def manager(ms, names):
    c = ms.cfg
    gm = dict(current_Level=ms.index, menuLevelNumber=1, isDemo_level=ms.m == 1, isSegull_level=c["bird"],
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
              fuel=["Canvas/gamePlay/fuel_%d" % i for i in range(12)], fuel_index=11,
              fuel_decrease_rate=ms.fuel_rate, fuel_endurance=[fuel_endurance(n) for n in range(AIRCRAFT)],
              alert_fuel="Canvas/alert_fuel", fuel_Counter_bg="Canvas/fuel_Counter_bg",
              fuel_end_text="Canvas/failedDialogue/fuel_end_text", fuel_audio="GameManager")
    pa = dict(isTime_Based=bool(ms.timer), missionTime=ms.timer or 60, players=names,
              conves="Canvas", Score="Canvas/Score", time_end_text="Canvas/failedDialogue/time_end_text")
    if c["bird"]:
        gm["segull"] = "Bird"
    # The low-fuel warning loops from the start, muted until the offer (Game_Manager.fuel_audio).
    warning = comp("AudioSource", clip="fuel_warning", loop=True, mute=True, playOnAwake=True)
    report = {k: "Canvas/completeDialogue/landing_" + v for k, v in
              dict(sinkText="sink", speedText="speed", distanceText="distance", gradeText="grade").items()}
    return obj("GameManager", [comp("Game_Manager", **gm), comp("plane_activator", **pa), warning,
                               comp("Landing_Report", zone="LandingZone",
                                    stars=["Canvas/completeDialogue/landing_star_%d" % i for i in range(3)],
                                    **report)])


def bird_strike(ms):
    """The bird crosses the strike trigger, on an object of its own, in front of the start; it
    flies at 5 m/s under the intro's half time scale, so it starts 18 m short of the trigger."""
    s = ms.start
    aims = [obj("aim_%d" % n, pos=(s[0], s[1] + 1, s[2] + 40)) for n in range(7)]
    # The bird carries a kinematic body: two triggers without one are never paired.
    bird = obj("Bird", [mesh("bird", (0.95, 0.95, 0.95, 1)), comp("Rigidbody", isKinematic=True, useGravity=False),
                        comp("SphereCollider", isTrigger=True, radius=1),
                        comp("segal_mov", target_obj=["aim_%d" % n for n in range(7)])],
               pos=(s[0], s[1] + 1, s[2] + 78), active=False, tag="segull")
    # Shown at the strike: a puff of smoke and feathers where the bird met the aircraft.
    smoke = obj("SmokeTrail", [comp("ParticleSystem", kind="smoke", burst=14, rate=6, lifetime=3, speed=2.5, size=2,
                                    color=[0.3, 0.29, 0.28, 0.8], loop=True, seed=4)],
                pos=(s[0], s[1] + 1, s[2] + 60), active=False)
    strike = obj("StrikeTrigger", [comp("BoxCollider", isTrigger=True, size=[40, 20, 4]),
                                   comp("triggerEnterRing", segull_obj="Bird", activate_SmokeTrail="SmokeTrail",
                                        game_play="Canvas/gamePlay", joystick="Canvas/joyStick",
                                        main_camera="MainCamera")],
                 pos=(s[0], s[1] + 1, s[2] + 60))
    return aims + [bird, smoke, strike]


def props(ms):
    """What stands on the ground of each place (its entry's `props`), kept off the paths flown:
    a town (x, z, rows, cols, seed), farms (barn and silo at each (x, z)), trees (count, seed and
    the lowest and highest ground they grow on), a lighthouse (x, z, height)."""
    p, cfg = ms.place, ms.cfg.get("props", {})
    near_path = lambda x, z: any(world.seg_dist(x, z, a, b)[0] < 160 for a, b in zip(ms.path, ms.path[1:])) or (
        abs(x) < 400)  # the runway's centre line, far out both ways
    c, r = ms.centre, ms.boundary
    area = (c[0] - r, c[0] + r, c[2] - r, c[2] + r)
    out = []
    if "town" in cfg:
        x, z, rows, cols, seed = cfg["town"]
        out += world.town(p, (x, z), rows, cols, seed, near_path)
    for k, (x, z) in enumerate(cfg.get("farms", [])):
        y = p.height(x, z) - 0.3
        out.append(world.solid("barn_%d" % k, (x, y, z), (22, 12, 30), "building:22:12:30", (0.72, 0.2, 0.16, 1),
                               shadow=True))
        out.append(world.pillar("silo_%d" % k, (x + 20, y, z + 8), 7, 18, (0.8, 0.8, 0.78, 1)))
    if "trees" in cfg:
        count, seed, *ground = cfg["trees"]
        out += world.trees(p, count, seed, area, near_path, *ground)
    if "lighthouse" in cfg:
        x, z, height = cfg["lighthouse"]
        out.append(world.pillar("lighthouse", (x, p.height(x, z), z), 8, height, (0.95, 0.94, 0.91, 1), shadow=True))
    return out


def mission(m):
    ms = Mission(m)
    ms.check()
    names = ["aircraft_%d" % n for n in range(7)]
    cam_pos = (ms.start[0], ms.start[1] + 6, ms.start[2] - 24)
    # The chase camera where its rig puts it: 14 behind the aircraft and 4 above.
    yaw = math.radians(ms.start_rot[1])
    chase_pos = [ms.start[0] - 14 * math.sin(yaw), ms.start[1] + 4, ms.start[2] - 14 * math.cos(yaw)]
    base = canvas_template()
    ui = absolute(canvas(m, ms.cfg, "/Canvas/gamePlay/flight_hud"), "Canvas")
    objects = world.sky(ms.cfg["sky"]) + world.ground(ms.place, ms.cfg["palette"], ms.cfg["sea"]) + landing(ms) + [
        obj("MissionCenter", pos=ms.centre), placed("mission_canvas", base, ui), manager(ms, names),
        sound_player(ms), place("SliderMgr"), place("ads_manager", "AdsManager"), place("ads", "Ads"),
        obj("MainCamera", [comp("Camera", fieldOfView=60, farClip=4000), comp("AudioListener")], pos=cam_pos,
            rot=(8, ms.start_rot[1], 0)),
        chase_camera(["/" + n for n in names], chase_pos, [10, ms.start_rot[1], 0]),
    ] + route(ms) + aircraft_set(ms) + props(ms) + [
        place("traffic", "traffic", pos=ms.cfg["traffic"]),
        place("fps_counter", "fps_counter"),
        place("options", "options"),
    ]
    if ms.cfg["bird"]:
        objects += bird_strike(ms)
    return scene("Mission%d" % m, objects), ms


def main():
    argv = mission_table.add_entries(MISSIONS, sys.argv[1:])
    if not argv:
        raise SystemExit("usage: missions.py OUT_DIR [-v] [--with ENTRIES.json]")
    out = argv[0]
    mission_table.check(MISSIONS)
    write(os.path.join(out, "templates", "runway.json"), template(runway_template()))
    write(os.path.join(out, "templates", "airfield.json"), template(world.airfield()))
    write(os.path.join(out, "templates", "mission_canvas.json"), template(canvas_template()))
    timers = {}
    for m in sorted(MISSIONS):
        data, ms = mission(m)
        timers[m] = ms.timer
        write(os.path.join(out, "scenes", "mission%d.json" % m), data)
        if "-v" in argv:
            print("mission %d %-14s route %5.0f m (%3.0f s slow), fuel step %2d s, timer %3d s, area %d m" % (
                m, ms.cfg["title"], ms.length, ms.seconds, ms.fuel_rate, ms.timer, ms.boundary))
    write(os.path.join(out, "missions.json"), mission_table.table(MISSIONS, timers))


if __name__ == "__main__":
    main()
