#!/usr/bin/env python3
"""Writes the scenery, instrument and camera templates that mission and menu scenes place
(see SCENERY.md): hud_instruments, landing_arrows, collectible_bob, traffic, flythrough,
showroom_camera, menu_camera, fps_counter, device_spec. Usage: scenery.py OUT_DIR
Deterministic: no randomness."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from kit import comp, obj, template, write  # noqa: E402


def hud_instruments():
    """Dial speedometer (immediate-mode GUI) and a direction arrow. The scene sets
    speedometer.body and direction_arrow.player_obj to the aircraft, and the arrow's targets."""
    speedo = obj("speedometer", [comp("speedometer", dialTex="dial", needleTex="needle",
                                      needleHeight=64, topSpeed=240, stopAngle=-135, topSpeedAngle=135,
                                      measureMotion=True)])
    arrow = obj("direction_arrow", [comp("MeshRenderer", mesh="arrow", color=[1, 0.8, 0.1, 1], unlit=True),
                                    comp("indictorDir", targets=[])], scale=[0.6, 0.6, 0.6])
    return obj("hud_instruments", children=[speedo, arrow])


def landing_arrows():
    """Over the landing zone: a blinking marker sprite and two arrows that take turns."""
    return obj("landing_arrows", [comp("animateArrow", Arrow1="Arrow1", Arrow2="Arrow2")], children=[
        obj("marker", [comp("SpriteRenderer", sprite="dot", size=[6, 6], color=[1, 1, 0, 1]), comp("blink")],
            pos=[0, 14, 0]),
        obj("Arrow1", [comp("MeshRenderer", mesh="arrow", color=[0, 1, 0, 1], unlit=True)],
            pos=[0, 8, -20], rot=[90, 0, 0], scale=[4, 4, 4]),
        obj("Arrow2", [comp("MeshRenderer", mesh="arrow", color=[0, 1, 0, 1], unlit=True)],
            pos=[0, 8, 20], rot=[90, 0, 0], scale=[4, 4, 4]),
    ])


def collectible_bob():
    """A golden star that bobs and turns; placed as a child of a collectible."""
    star = obj("star", [comp("MeshRenderer", mesh="star:3:1.2", color=[1, 0.85, 0.2, 1]),
                        comp("Translate", RotationSpeedY=2)])
    return obj("collectible_bob", [comp("FloatScript", height=0.03)], [star])


def traffic():
    """A small aircraft circling a square route (looping WayPoint). The route points are
    siblings of the mover, so they stay put while it flies."""
    side = 300
    points = [[-side, 0, -side], [side, 0, -side], [side, 0, side], [-side, 0, side]]
    route = obj("route", children=[obj("p%d" % i, pos=p) for i, p in enumerate(points)])
    mover = obj("mover", [comp("MeshRenderer", mesh="aircraft_0", color=[0.9, 0.9, 0.95, 1]),
                          comp("WayPoint", waypoints=["route/p%d" % i for i in range(4)], loop=True,
                               speed=0.25, damping=1.5, waypointRadius=40)],
                children=[obj("propeller", [comp("MeshRenderer", mesh="propeller"), comp("rotate_me")],
                              pos=[0, 0, 2.25])],
                pos=[-side, 0, -side - 60])
    return obj("traffic", children=[route, mover])


def flythrough():
    """A camera that flies a route of markers (FlyCam over WaypointCam); off until a scene
    switches its Camera on."""
    pts = [[0, 60, 0], [400, 80, 400], [0, 120, 800], [-400, 80, 400]]
    route = obj("route", [comp("WaypointCam")], pos=pts[0],
                children=[obj("w%d" % i, pos=[p[j] - pts[0][j] for j in range(3)])
                          for i, p in enumerate(pts[1:], 1)])
    cam = obj("flyCam", [comp("Camera", enabled=False, fieldOfView=55),
                         comp("FlyCam", moveSpeed=25, rotateSpeed=0.8, magnitudeMax=30)],
              pos=[0, 60, -200])
    return obj("flythrough", children=[route, cam])


def showroom_camera():
    """The store's orbit camera; the scene sets `target` (the aircraft on show)."""
    return obj("showroom_camera", [comp("Camera", fieldOfView=50),
                                   comp("Showroom.CameraRotateFinal", rotateOnStart=True, distanceInitial=12.5)],
               pos=[0, 3, -12], rot=[12, 0, 0])


def menu_camera():
    """The menu's drifting camera (start x 295: the drift window is 282..308 in x); the scene
    sets `Look_At`."""
    return obj("menu_camera", [comp("Camera", fieldOfView=50), comp("SmoothMouseLook")],
               pos=[295, 4, -10])


def fps_counter():
    """The frame-rate window, hidden until F3 (or a control calling FPS_switch.toggle)."""
    return obj("fps_counter", [comp("FPS_switch", fps="FPS")], children=[obj("FPS", [comp("FPS")])])


def device_spec():
    """Picks the quality level from the API level when its scene loads."""
    return obj("device_spec", [comp("Device_Spec")])


TEMPLATES = {
    "hud_instruments": hud_instruments, "landing_arrows": landing_arrows,
    "collectible_bob": collectible_bob, "traffic": traffic, "flythrough": flythrough,
    "showroom_camera": showroom_camera, "menu_camera": menu_camera, "fps_counter": fps_counter,
    "device_spec": device_spec,
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: scenery.py OUT_DIR")
    out = os.path.join(sys.argv[1], "templates")
    os.makedirs(out, exist_ok=True)
    for name, make in TEMPLATES.items():
        write(os.path.join(out, name + ".json"), template(make()))


if __name__ == "__main__":
    main()
