#!/usr/bin/env python3
"""Writes the seven aircraft templates (templates/aircraft_0.json .. aircraft_6.json) and the
flight HUD template (templates/flight_hud.json). Usage: aircraft.py OUT_DIR

The mission scenes place them and wire the HUD into each aircraft's HeliController with
hud_overrides() (see AIRCRAFT.md). Deterministic: no randomness."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "meshes"))
from aircraft_meshes import GROUND, body_size, gear_legs, propeller_mounts  # noqa: E402
from kit import box, clip, comp, curve, label, mesh, obj, stretch, template, tween, write  # noqa: E402

AIRCRAFT = 7
# Fast aircraft use the x5 forward multiplier (isPlane_Max).
FAST = {3, 4, 5, 6}
# The hangar's rating bars (speed, agility, climb, endurance) of each aircraft, as the store
# shows them; the flight values below follow from them.
RATINGS = [(50, 30, 40, 55), (60, 40, 60, 60), (65, 60, 70, 50), (80, 50, 80, 80), (85, 60, 80, 70),
           (90, 85, 90, 80), (100, 85, 95, 85)]


def flight_values(n):
    """The HeliController values that make aircraft n fly as its bars say. The turn rate grows
    with the speed flown (not with the x5 multiplier), so the throttle's top follows agility
    first and speed a little; the pitch for a full stick and the ceiling follow climb; a faster
    aircraft is offered the gear higher up. Aircraft 0 keeps the defaults the routes are sized
    for (10 m/s at full throttle)."""
    speed, agility, climb, _ = RATINGS[n]
    return {"isPlane_Max": n in FAST,
            "throttleMax": round(1 + (agility - 30) / 100 + (speed - 50) / 500, 3),
            "bend_yAxis": int(6 + climb / 10 + 0.5),
            "transform_y_val": 150 + climb - 40,
            "gear_hide_height": int(20 + speed / 5)}


def fuel_endurance(n):
    """The fuel gauge's period for aircraft n, relative to the mission's: the tank lasts the
    distance its endurance bar says at its own top speed (a fast aircraft five times as far)."""
    return round(RATINGS[n][3] / RATINGS[0][3] / flight_values(n)["throttleMax"], 3)
# The damped chase, All_camera[0], is a scene object of its own (chase_camera()): a child of the
# aircraft would be carried by it before it eases, and would never lag behind.
CHASE = "ChaseCamera"
CAMERAS = [  # All_camera[1..4], children of the aircraft; [4] is the falling-aircraft camera
    ("Camera1", [0, 1.2, 1.5], [0, 0, 0]),
    ("Camera2", [8, 2, 0], [0, -90, 0]),
    ("Camera3", [0, 12, -20], [30, 0, 0]),
    ("Camera4", [0, 6, -14], [25, 0, 0]),
]
# Propeller mounts (local positions) per aircraft, where its mesh has them (tools/meshes/); 4 and
# 5 are jets. Single-engine aircraft spin with RotateProperller, multi-engine ones with
# Rotate_propeller_new about z.
PROPELLERS = {n: propeller_mounts(n) for n in range(AIRCRAFT) if propeller_mounts(n)}
SELF = ["."] * AIRCRAFT  # per-aircraft arrays: each template's rigs follow their own aircraft
# The trigger box round each aircraft (what meets the landing zone and the route boxes), and the
# height at which the flight controller holds an aircraft standing on its gear.
TRIGGER = [6, 1.6, 6]
GEAR_HOLD = 2


def clip_rot(name, euler):
    return tween(name, 2.5, "", "rotation", [0, 0, 0], euler)


# The rig on each camera of the cycle, by name.
def camera_rigs(name):
    if name == "Camera1":  # cockpit: swipe look-around on its own animation
        return [comp("Animation", clips=[
                    clip_rot("camera_rot_left", [0, -80, 0]), clip_rot("camera_rot_right", [0, 80, 0]),
                    clip_rot("camera_rot_up", [-40, 0, 0]), clip_rot("camera_rot_down", [35, 0, 0])]),
                comp("rotate_cam", camera_obj="Camera1")]
    if name == "Camera2":  # ahead and a little above, looking back at the nose: never below the
        # aircraft, so never under the ground on the runway
        return [comp("SmoothFollowBB", target=".", distance=-22, RotationY=-4)]
    if name == "Camera3":  # high behind along the nose line
        return [comp("SmoothFollowBB", target=".", distance=24, RotationY=-9)]
    if name == "Camera4":  # falling: keeps the aircraft in view
        return [comp("Smooth_Look_At", target=".", smooth=False)]
    return []


def camera(name, pos, rot, tag=None, enabled=False, rigs=()):
    return obj(name, [comp("Camera", enabled=enabled, fieldOfView=60)] + list(rigs), pos=pos, rot=rot, tag=tag)


def propellers(n):
    """The `propeller` child (first mount) and `propeller_K` for further engines; jets keep an
    empty `propeller` object so the template's layout stays the same."""
    mounts = PROPELLERS.get(n)
    if not mounts:
        return [obj("propeller", pos=[0, 0, 2.2])]
    out = []
    for k, pos in enumerate(mounts):
        spin = (comp("RotateProperller", speed=24) if len(mounts) == 1 else
                comp("Rotate_propeller_new", speed_Rot=24 if k % 2 == 0 else -24, z=True))
        out.append(obj("propeller" if k == 0 else "propeller_%d" % k,
                       [comp("MeshRenderer", mesh="aircraft_%d_propeller" % n), spin], pos=pos))
    return out


def display_parts(n, gear=True):
    """The children of aircraft n shown off outside a mission (showroom, menu): its propellers
    idling (rotate_me) and, on a stand, its gear down."""
    out = [obj("propeller" if k == 0 else "propeller_%d" % k,
               [comp("MeshRenderer", mesh="aircraft_%d_propeller" % n, castShadow=True), comp("rotate_me")], pos=pos)
           for k, pos in enumerate(PROPELLERS.get(n, []))]
    if gear:
        out.append(obj("gear", [comp("MeshRenderer", mesh="aircraft_%d_gear" % n, castShadow=True)]))
    return out


def on_stand(n, top, fit=11.0):
    """Scale and height of aircraft n standing on its wheels on a stand whose top is at `top`,
    shrunk (never enlarged) so that its span and length stay within `fit` metres."""
    scale = round(min(1.0, fit / max(body_size(n))), 3)
    return scale, round(top - GROUND * scale, 4)


def yoke():
    """The cockpit yoke, seen from Camera1: slides with the stick, turns with its sideways push."""
    return obj("yoke", [mesh("box", (0.15, 0.15, 0.17, 1)),
                        comp("Yoke", PitchAxis=[0, 0, -1], MaxPitchTranslationMeters=0.12)],
               pos=[0, 0.75, 2.1], scale=[0.5, 0.08, 0.05])


def cockpit():
    """What the cockpit camera (Camera1, 1.2 up and 1.5 forward) sees of its own aircraft, drawn
    only while that camera is on (inside the hull, the airframe's own faces point away from it):
    the instrument panel with its glare shield and four round dials, the sills and the canopy's
    front pillars either side."""
    dark, frame, dial = (0.12, 0.13, 0.15, 1), (0.22, 0.23, 0.26, 1), [0.75, 0.8, 0.85, 1]
    parts = [obj("panel", [mesh("box", dark)], pos=[0, 0.86, 2.4], scale=[1.2, 0.34, 0.08]),
             obj("glare_shield", [mesh("box", frame)], pos=[0, 1.05, 2.3], scale=[1.3, 0.05, 0.28])]
    parts += [obj("dial_%d" % k, [comp("SpriteRenderer", sprite="dot", size=[0.09, 0.09], color=dial)],
                  pos=[x, 0.88, 2.34]) for k, x in enumerate((-0.42, -0.14, 0.14, 0.42))]
    for side, x in (("left", -0.62), ("right", 0.62)):
        parts += [obj("sill_" + side, [mesh("box", frame)], pos=[x, 0.95, 1.8], scale=[0.08, 0.08, 1.1]),
                  obj("pillar_" + side, [mesh("box", frame)], pos=[x * 0.95, 1.45, 2.28], rot=[-20, 0, 0],
                      scale=[0.04, 1.0, 0.04])]
    return [obj("cockpit", children=parts, active=False),
            obj("cockpit_view", [comp("shown_with", camera="Camera1", objects=["cockpit"])])]


def gear(n):
    """The gear object: one child per leg at its hinge, folding into the airframe. Aircraft 1 raises
    with GearRaise and lowers with ladingGear; the others play aircraft_landing_Gear forwards to
    raise and backwards to lower."""
    legs = gear_legs(n)

    def fold(name, start, end):
        return clip(name, 2.0, [curve(part, "rotation", [[0, start(f)], [2.0, end(f)]]) for part, _, f in legs])

    down, up = (lambda f: [0, 0, 0]), (lambda f: f)
    clips = ([fold("GearRaise", down, up), fold("ladingGear", up, down)] if n == 1 else
             [fold("aircraft_landing_Gear", down, up)])
    return obj("gear", [comp("Animation", clips=clips)],
               [obj(part, [comp("MeshRenderer", mesh="aircraft_%d_%s" % (n, part))], pos=hinge)
                for part, hinge, _ in legs])


BOOST = 1.35    # HeliController's speed multiplier while boosting
READOUT = 600   # the SPEED readout at full throttle with boost (speed 1.35 x 600 / 1.35)


def dial_top(n, throttle_max=1.0):
    """The speedometer's `topSpeed` for aircraft n: its `speedMov` (1.2 x metres a second at the
    60 fps reference) at full throttle with boost, the controller moving it `speed` x
    `isPlane_Exspeed` x 10 metres a second."""
    return round(1.2 * 10 * BOOST * throttle_max * (5 if n in FAST else 1), 3)


def instruments(n):
    """The dial speedometer (drawn while this aircraft is shown) reading the aircraft's own
    motion, its needle spanning the aircraft's range with boost and its face numbered as the
    SPEED readout (0 .. 600, in hundreds; clockwise from the lower left), and the direction arrow
    ahead of the nose; a mission sets the arrow's targets."""
    return obj("instruments", children=[
        obj("speedometer", [comp("speedometer", dialTex="dial", needleTex="needle", needleHeight=64,
                                 topSpeed=dial_top(n), stopAngle=135, topSpeedAngle=405, scaleTop=READOUT,
                                 scaleStep=100, scaleUnit=100, body=".", measureMotion=True)]),
        # The arrow turns about its middle: the mesh (tip at its origin, pointing down its -y
        # axis) is a child moved down by half its length of 3.
        obj("direction_arrow", [comp("indictorDir", player_obj=".", targets=[])],
            [obj("needle", [mesh("arrow", (1, 0.8, 0.1, 1), unlit=True)], pos=[0, -1.5, 0])],
            pos=[0, 2.0, 14], scale=[0.6, 0.6, 0.6])])


def aircraft(n):
    children = propellers(n) + cockpit() + [
        yoke(), instruments(n),
        gear(n),
        obj("engineAudio", [comp("AudioSource", clip="engine", loop=True, mute=True, playOnAwake=True)]),
        obj("plane_fly", [comp("AudioSource", clip="fly", loop=True, mute=True, playOnAwake=True, spatial=True)]),
        obj("center"),
        obj("plane_Shadow", [comp("BlobShadow")]),
        obj("Speed_particles", [comp("ParticleSystem", kind="streaks", rate=40)], pos=[0, 0, 4]),
        obj("air_particles", [comp("ParticleSystem", kind="air", rate=15)], active=False),
    ]
    for name, pos, rot in CAMERAS:
        children.append(camera(name, pos, rot, rigs=camera_rigs(name)))
    # Crash: circles the wreck. Mission complete: circles the chosen aircraft and faces it.
    children.append(camera("mCameraObj", [6, 4, -10], [15, -30, 0], rigs=[
        comp("Smooth_Look_At", target=".", smooth=True, OrbitDegrees=0.55)]))
    children.append(camera("missionCompleteCamera", [10, 5, 10], [15, -135, 0], rigs=[
        comp("Smooth_Look_At", target2=SELF, OrbitDegrees=40)]))

    heli = {
        "aircraft_obj": ".",
        ("gearAnim" if n == 1 else "gearAnim2"): "gear",
        "mCameraObj": "mCameraObj",
        "missionCompleteCamera": "missionCompleteCamera",
        "engineAudio": "engineAudio",
        "plane_fly": "plane_fly",
        "plane_audios": ["engine"],
        "player_center_object": "center",
        "Speed_particles": "Speed_particles",
        "air_particles": "air_particles",
        **flight_values(n),
    }
    # The solid hull that meets the world: its contacts reach the crash detector on the root.
    children.append(obj("cameraHelper", [
        comp("BoxCollider", size=[1.2, 1.0, 6.0]),
        comp("BoxCollider", size=[8.0, 0.25, 1.4], center=[0, 0.2, 0.4]),
        comp("CapsuleCollider", radius=0.45, height=6.5, direction=2),
    ]))
    crash = {"planeObj": ".", "cameraHelper": "cameraHelper", "plane_Shadow": "plane_Shadow",
             "explosionPrefab": "explosion", "waterImpact": "water_impact"}
    return obj("aircraft_%d" % n, [
        comp("MeshRenderer", mesh="aircraft_%d" % n),
        comp("Rigidbody", mass=1, useGravity=False),
        comp("BoxCollider", isTrigger=True, size=TRIGGER),
        comp("AudioSource", clip="wind", loop=True, volume=0.03),
        comp("HeliController", enabled=False, **heli),
        comp("collisionDetect", **crash),
        comp("rayCast"),
    ], children, tag="Player")


def chase_camera(aircraft_paths, pos, rot):
    """The scene's damped chase camera (tagged "MainCamera", on at load) following the chosen
    aircraft of `aircraft_paths` (one per aircraft number)."""
    return camera(CHASE, pos, rot, "MainCamera", enabled=True, rigs=[
        comp("SmoothFollowCSharp", all_target=list(aircraft_paths), distance=14, height=4)])


def scene_overrides(chase="/" + CHASE):
    """The camera fields a scene sets on each aircraft it places, beside hud_overrides():
    {"": {"components": scene_overrides()}} with the HUD fields merged into "HeliController"."""
    return {"HeliController": {"All_camera": [chase] + [c[0] for c in CAMERAS]},
            "collisionDetect": {"sF": chase}}


# HUD colours.
INK = [1, 1, 1, 1]
PANEL = [0.05, 0.08, 0.14, 0.6]
AMBER = [1.0, 0.62, 0.12, 1]
GREEN = [0.25, 0.8, 0.4, 1]
RED = [0.9, 0.25, 0.2, 1]
TOP = (0.5, 1.0)  # anchor: the top centre of the screen


def hud():
    """Joystick knob, gear and brake buttons, boost button faces, hold marker, speed readout,
    attitude indicator, boundary and route texts. Named after HeliController's fields.
    Screen reference 1280x720; the mission places the template under its control panel."""
    def face(name, caption, colour, size, active=True, sub=None):
        # A round button face: a coloured disc with its caption.
        kids = [label("caption", caption, 0, 0, size, 40, 22)]
        if sub:
            kids.append(label("sub", sub, 0, -24, size, 30, 16))
        return box(name, 0, 0, size, size, colour, sprite="dot", children=kids, active=active)

    # Offered near the ground, beside the throttle at the lower left: the gear toggle above the
    # brake. The only GEAR and BRAKE on the screen, named as the keys and pads press them; their
    # key hints below them. Everything on them shrinks with them as they go.
    blink = clip("landing_gear_btn_blink", 1.0, [curve("", "alpha", [[0, [1]], [0.5, [0.4]], [1.0, [1]]])], loop=True)

    def key_hint(d):
        return label("key_hint", "", 0, -d / 2 - 12, 160, 22, 16, colour=[1, 1, 1, 0.8])

    gear_btn = box("landing_DownGear", 200, 230, 108, 108, [1, 1, 1, 0.9], (0.0, 0.0), sprite="ring", active=False,
                   raycast=True, comps=[comp("Button"), comp("Animation", clips=[
                       tween("landing_gear_btn", 1.0, "", "scale", [0, 0, 0], [1, 1, 1]), blink])],
                   children=[
                       face("landingGearPressed", "GEAR", GREEN, 94, sub="down"),
                       face("landingGearUnpressed", "GEAR", AMBER, 94, active=False, sub="up"),
                       label("landingGearUnpressed_txt", "Gear up", 0, 68, 200, 28, 20, colour=AMBER, active=False),
                       key_hint(108)])
    brake = box("BreakButton", 200, 95, 108, 108, RED, (0.0, 0.0), sprite="dot", active=False, raycast=True,
                comps=[comp("Button"), comp("Animation", clips=[
                    tween("brake_anim", 0.67, "", "scale", [0, 0, 0], [1, 1, 1])])],
                children=[label("caption", "BRAKE", 0, 0, 108, 40, 24), key_hint(108)])
    # Boost above the stick, left of hold: x1 shown at normal speed, xx while boosting.
    boost = box("boostButton", -270, 320, 116, 116, [1, 1, 1, 0.85], (1.0, 0.0), sprite="ring", raycast=True,
                comps=[comp("Button")],
                children=[face("x1Btn", "BOOST", [0.16, 0.45, 0.85, 0.95], 100, sub="x1"),
                          face("xxBtn", "BOOST", AMBER, 100, active=False, sub="x2"),
                          label("key_hint", "", 0, 70, 130, 22, 16, colour=[1, 1, 1, 0.8])])
    route = box("alert_for_route", 0, -170, 520, 84, [0.75, 0.2, 0.1, 0.8], (0.5, 1.0), active=False, children=[
        label("route_caption", "Back to the route!", 0, 14, 500, 40, 30),
        label("counter_text", "", 0, -22, 200, 36, 28)])
    joystick = obj("joyStick", [comp("ScreenImage", texture="handle", color=[1, 1, 1, 0.92]),
                                comp("Aircraft_Handle", deadZone=[0.05, 0.05], normalize=True)])
    # Attitude indicator at the top left: the horizon bar moves (HeliController sets its y offset
    # and rotation), so it is anchored at the dial's centre.
    dial_anchor = (240 / 1280, (720 - 160) / 720)
    dial = box("attitude_dial", 240, -160, 130, 130, [0.1, 0.14, 0.22, 0.85], (0.0, 1.0), sprite="dial",
               children=[label("attitude_caption", "ATTITUDE", 0, -80, 150, 26, 16)])
    horizon = box("angleMeter", 0, 0, 104, 6, [0.35, 0.85, 1, 1], dial_anchor)
    marker = box("attitude_marker", 0, 0, 60, 4, AMBER, dial_anchor)
    speed = obj("speedText", label("speedText", "000", 0, -100, 220, 64, 52, anchor=TOP)["components"],
                [label("speed_unit", "SPEED", 0, -38, 220, 24, 18, colour=[0.8, 0.9, 1, 0.9])])
    # Beside the speed: the height above the ground under the aircraft (0 on the gear), and below
    # both one warning at a time (Flight_Advice): gear up near the ground, a coming stall, high
    # ground under a low aircraft.
    height = box("height_bg", 180, -112, 140, 100, PANEL, TOP, children=[
        label("heightText", "0 m", 0, 12, 140, 50, 36),
        label("height_unit", "HEIGHT", 0, -26, 140, 24, 18, colour=[0.8, 0.9, 1, 0.9])])
    warning = box("flight_warning", 0, -250, 640, 60, [0.8, 0.16, 0.1, 0.88], TOP, active=False, children=[
        label("warning_text", "", 0, 0, 620, 50, 30)])
    return obj("flight_hud", [comp("Canvas"), stretch(),
                              comp("Flight_Advice", heightText="height_bg/heightText", warning="flight_warning"),
                              # The SPEED and HEIGHT boxes fade while the gate pointed at is behind them.
                              comp("Hud_Clearance", panels=["speed_bg", "speedText", "height_bg"])], [
        box("speed_bg", 0, -112, 200, 100, PANEL, TOP),
        speed, height, dial, horizon, marker, warning,
        gear_btn, brake, boost,
        box("btnHold", 0, 150, 260, 60, [0.9, 0.6, 0.1, 0.85], active=False,
            children=[label("caption", "HOLDING", 0, 0, 260, 50, 30)]),
        label("counter_val", "", 0, -320, 900, 56, 36, anchor=TOP, colour=[1, 0.45, 0.35, 1]),
        route,
        label("alert_for_Altitude", "Altitude too high", 0, -380, 600, 50, 30, anchor=TOP, colour=AMBER,
              active=False),
        joystick,
    ])


def hud_overrides(hud="/flight_hud", throttle=None, center=None, boundary=1500, is_fly=False):
    """The HeliController fields a mission scene sets on an aircraft template it places:
    {"template": "aircraft_N", "override": {"": {"components": {"HeliController": hud_overrides(...)}}}}.
    `hud` is the absolute path of the placed flight_hud, `throttle` of the mission's throttle
    slider, `center` of the mission-area centre object."""
    f = {
        "x1Btn": hud + "/boostButton/x1Btn", "xxBtn": hud + "/boostButton/xxBtn",
        "btnHold": hud + "/btnHold", "speedText": hud + "/speedText",
        "brakeObj": hud + "/BreakButton", "anim_Brake_btn": hud + "/BreakButton",
        "landingGear": hud + "/landing_DownGear", "anim_Gear_btn": hud + "/landing_DownGear",
        "landingGearPressed": hud + "/landing_DownGear/landingGearPressed",
        "landingGearUnpressed": hud + "/landing_DownGear/landingGearUnpressed",
        "landingGearUnpressed_txt": hud + "/landing_DownGear/landingGearUnpressed_txt",
        "counter_val": hud + "/counter_val", "angleMeter": hud + "/angleMeter",
        "alert_for_route": hud + "/alert_for_route",
        "counter_text": hud + "/alert_for_route/counter_text",
        "alert_for_Altitude": hud + "/alert_for_Altitude",
        "boundry_val": boundary, "isFly": is_fly,
    }
    if throttle:
        f["Throttle"] = throttle
    if center:
        f["center_object"] = center
    return f


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: aircraft.py OUT_DIR")
    out = os.path.join(sys.argv[1], "templates")
    os.makedirs(out, exist_ok=True)
    for n in range(AIRCRAFT):
        write(os.path.join(out, "aircraft_%d.json" % n), template(aircraft(n)))
    write(os.path.join(out, "flight_hud.json"), template(hud()))


if __name__ == "__main__":
    main()
