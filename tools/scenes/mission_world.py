"""The mission island shared by the six mission scenes: a heightfield terrain (flat at y 0 round
the airfield, hills further out, sinking under the sea at the coast), the sea, the runway and the
airfield buildings, trees on the hills, and the sky of each mission. Every solid the aircraft can
reach is tagged "Environment" (or "Water" for the sea). Deterministic (fixed seeds)."""
import math
import random

from kit import comp, mesh, obj

CENTER = (0, 0, 300)          # mission-area centre (MissionCenter)
BOUNDARY = 2300               # mission-area radius (boundry_val)
RUNWAY_LEN, RUNWAY_W = 1000, 40
ZONE_Z = RUNWAY_LEN / 4 + 10  # landing zone: the runway's north half
SEA_Y = -2.5                  # water surface, well under the airfield's waves
RES, CELL = 161, 40.0         # terrain samples per side and their spacing (6400 m square)
FLAT_X, FLAT_Z = 260, 700     # the flat airfield: |x| <= FLAT_X, |z| <= FLAT_Z

SKIES = {
    "morning": dict(skyTop=[0.22, 0.48, 0.9, 1], skyHorizon=[0.72, 0.86, 1, 1], fogColor=[0.74, 0.84, 0.96, 1],
                    fogStart=500, fogEnd=2600, ambient=[0.45, 0.47, 0.52, 1], sunDirection=[-0.4, -0.9, 0.35],
                    sunColor=[1, 0.96, 0.88, 1]),
    "sunset": dict(skyTop=[0.2, 0.22, 0.48, 1], skyHorizon=[1, 0.58, 0.32, 1], fogColor=[0.95, 0.6, 0.45, 1],
                   fogStart=400, fogEnd=2200, ambient=[0.5, 0.38, 0.42, 1], sunDirection=[-0.85, -0.3, 0.45],
                   sunColor=[1, 0.68, 0.42, 1]),
    "haze": dict(skyTop=[0.55, 0.64, 0.78, 1], skyHorizon=[0.86, 0.86, 0.84, 1], fogColor=[0.82, 0.82, 0.82, 1],
                 fogStart=150, fogEnd=1200, ambient=[0.55, 0.55, 0.55, 1], sunDirection=[-0.2, -1, 0.1],
                 sunColor=[1, 0.97, 0.9, 1]),
    "clear": dict(skyTop=[0.12, 0.42, 0.95, 1], skyHorizon=[0.6, 0.84, 1, 1], fogColor=[0.68, 0.84, 1, 1],
                  fogStart=700, fogEnd=3200, ambient=[0.45, 0.47, 0.52, 1], sunDirection=[0.35, -0.85, 0.4],
                  sunColor=[1, 0.98, 0.92, 1]),
    "dusk": dict(skyTop=[0.08, 0.1, 0.28, 1], skyHorizon=[0.6, 0.42, 0.58, 1], fogColor=[0.45, 0.38, 0.5, 1],
                 fogStart=300, fogEnd=2000, ambient=[0.32, 0.3, 0.4, 1], sunDirection=[0.8, -0.25, -0.5],
                 sunColor=[0.95, 0.62, 0.55, 1]),
    "overcast": dict(skyTop=[0.46, 0.5, 0.57, 1], skyHorizon=[0.7, 0.72, 0.75, 1], fogColor=[0.66, 0.68, 0.71, 1],
                     fogStart=250, fogEnd=1600, ambient=[0.55, 0.56, 0.6, 1], sunDirection=[-0.3, -1, -0.2],
                     sunColor=[0.85, 0.87, 0.9, 1]),
}


def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def height(x, z):
    """Terrain height at world (x, z)."""
    dx = max(0.0, abs(x) - FLAT_X)
    dz = max(0.0, abs(z) - FLAT_Z)
    d = math.hypot(dx, dz)  # distance from the airfield
    hills = (10 + 45 * (0.5 + 0.5 * math.sin(x / 330 + 1.3)) * (0.5 + 0.5 * math.cos(z / 280 - 0.4))
             + 14 * (0.5 + 0.5 * math.sin((x + 1.7 * z) / 190)))
    # A valley runs north-south through the island along the runway: a clear climb-out and approach.
    hills *= smoothstep(180, 700, abs(x))
    h = smoothstep(60, 520, d) * hills + smoothstep(0, 60, d) * 1.0
    # The coast: an uneven ring round the island centre.
    cx, cz = x - CENTER[0], z - CENTER[2]
    r = math.hypot(cx, cz)
    coast = 2050 + 160 * math.sin(math.atan2(cz, cx) * 3 + 0.7)
    sea = smoothstep(coast - 450, coast, r)
    return h * (1 - sea) + sea * -22 if d > 0 else 0.0


def heights():
    half = (RES - 1) * CELL / 2
    return [round(height(CENTER[0] - half + c * CELL, CENTER[2] - half + r * CELL), 2)
            for r in range(RES) for c in range(RES)]


def solid(name, pos, size, mesh_name, color, rot=None, shadow=False):
    """A prop standing on the ground with a box collider round it, tagged Environment."""
    return obj(name, [mesh(mesh_name, color, castShadow=shadow),
                           comp("BoxCollider", size=list(size), center=[0, size[1] / 2, 0])], pos=pos,
               tag="Environment", rot=rot)


def airfield():
    half = RUNWAY_LEN / 2
    props = [
        obj("Runway", [mesh("runway:%d:%d" % (RUNWAY_LEN, RUNWAY_W), (1, 1, 1, 1))], pos=(0, 0.12, 0)),
        obj("Infield", [mesh("box", (0.36, 0.56, 0.28, 1))], pos=(0, 0.04, 0), rot=None),
        obj("Apron", [mesh("box", (0.42, 0.42, 0.45, 1))], pos=(110, 0.08, -250)),
        solid("Tower", (-90, 0, -120), (10, 24, 10), "tower:24", (0.85, 0.85, 0.8, 1), shadow=True),
    ]
    props[1]["scale"] = [2 * FLAT_X, 0.02, 2 * FLAT_Z]
    props[2]["scale"] = [120, 0.02, 260]
    for k in range(3):  # hangars east of the runway, doors to the apron
        props.append(solid("Hangar_%d" % k, (190, 0, -360 + 90 * k), (44, 16, 34), "hangar:34:44:16",
                           (0.75, 0.78, 0.82, 1), rot=(0, -90, 0), shadow=True))
    rng = random.Random(7)
    for k in range(6):  # sheds and offices along the west edge
        w, h, d = rng.choice([(18, 9, 14), (24, 12, 16), (14, 18, 14)])
        props.append(solid("Building_%d" % k, (-200 + rng.uniform(-15, 15), 0, -420 + 160 * k), (w, h, d),
                           "building:%d:%d:%d" % (w, h, d), (0.82, 0.78, 0.7, 1), shadow=True))
    for k in range(2):  # windsock poles at the runway ends
        props.append(solid("Pole_%d" % k, (35, 0, (-1) ** k * (half - 30)), (1, 8, 1), "cylinder",
                           (0.9, 0.4, 0.2, 1)))
        props[-1]["scale"] = [0.6, 8, 0.6]
        props[-1]["components"][1]["fields"]["size"] = [1, 1, 1]
        props[-1]["components"][1]["fields"]["center"] = [0, 0.5, 0]
    return props


def trees():
    out, rng = [], random.Random(11)
    while len(out) < 70:
        x, z = rng.uniform(-1900, 1900), rng.uniform(-1500, 2100)
        h = height(x, z)
        if h < 3 or h > 70:
            continue
        if abs(x) < 420 and z > -1400:  # keep the approach and climb-out clear
            continue
        s = rng.uniform(9, 16)
        out.append(solid("tree_%d" % len(out), (x, h - 0.5, z), (5, s, 5), "tree:%.1f:%d" % (s, len(out)),
                         (1, 1, 1, 1)))
    # A row at the airfield edge, well off the runway.
    for k in range(10):
        out.append(solid("tree_%d" % len(out), (-245, 0, -650 + 140 * k), (5, 10, 5), "tree:10:%d" % k, (1, 1, 1, 1)))
    return out


def world_objects(m, sky):
    terrain = obj("Terrain", [
        comp("TerrainCollider", resolution=RES, cellSize=CELL, heights=heights()),
        mesh("terrain", (1, 1, 1, 1))], pos=CENTER, tag="Environment")
    sea = obj("Sea", [comp("BoxCollider", size=[14000, 4, 14000])], pos=(CENTER[0], SEA_Y - 2, CENTER[2]), tag="Water",
              children=[obj("surface", [mesh("water:14000", (0.12, 0.38, 0.56, 1), water=True)], pos=(0, 2, 0))])
    env = obj("Environment", comps=[comp("Environment", **SKIES[sky])])
    sun = obj("Sun", comps=[comp("Light", color=SKIES[sky]["sunColor"], intensity=1.05)])
    return [env, sun, terrain, sea] + airfield() + trees()
