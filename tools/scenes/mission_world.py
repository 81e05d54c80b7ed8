"""The places of the six missions: a heightfield terrain per mission, shaped from a few features
(sea and islands, a coast, valley walls, rolling fields, mountains) and then carved so the
route, the climb-out and the final approach stay clear, the sea where there is one, the shared
airfield (runway, zone paint, tower, hangars) as templates, and the props of each place.

Sizes follow the flight model: a slow aircraft flies 10 m/s at full throttle (13.5 with boost),
a fast one 50 m/s, both turn at most about 8 degrees a second; so the runways are 240 to 420 m,
the routes 2 to 3.5 km and the mission areas reach 1.8 km beyond the route. Every solid the aircraft
can reach is tagged "Environment" (the sea "Water"). Deterministic: fixed seeds."""
import math
import random

from kit import comp, mesh, obj

SEA_Y = -2.5   # water surface, under the airfield's ground hold at 2
DITCH = (12, 28)  # the ditch round a landing runway, metres out from its edges
PEAK = 110     # the highest ground
CELL = 40.0    # terrain sample spacing
RUNWAY_W = 30  # a runway's width; the forgiving fields of the first missions are wider

SKIES = {
    "morning": dict(skyTop=[0.22, 0.48, 0.9, 1], skyHorizon=[0.74, 0.86, 0.98, 1], fogColor=[0.76, 0.86, 0.96, 1],
                    fogStart=500, fogEnd=2600, ambient=[0.46, 0.48, 0.54, 1], sunDirection=[-0.5, -0.6, 0.6],
                    sunColor=[1, 0.93, 0.82, 1]),
    "sunset": dict(skyTop=[0.16, 0.2, 0.46, 1], skyHorizon=[1, 0.56, 0.3, 1], fogColor=[0.93, 0.58, 0.42, 1],
                   fogStart=400, fogEnd=2300, ambient=[0.5, 0.38, 0.4, 1], sunDirection=[0.85, -0.25, -0.45],
                   sunColor=[1, 0.62, 0.36, 1]),
    "haze": dict(skyTop=[0.5, 0.6, 0.76, 1], skyHorizon=[0.86, 0.85, 0.8, 1], fogColor=[0.8, 0.79, 0.74, 1],
                 fogStart=250, fogEnd=1500, ambient=[0.56, 0.55, 0.52, 1], sunDirection=[-0.2, -0.95, 0.1],
                 sunColor=[1, 0.96, 0.86, 1]),
    "clear": dict(skyTop=[0.12, 0.42, 0.95, 1], skyHorizon=[0.62, 0.84, 1, 1], fogColor=[0.7, 0.84, 1, 1],
                  fogStart=700, fogEnd=3200, ambient=[0.45, 0.47, 0.52, 1], sunDirection=[0.35, -0.85, 0.4],
                  sunColor=[1, 0.98, 0.92, 1]),
    "overcast": dict(skyTop=[0.42, 0.46, 0.52, 1], skyHorizon=[0.7, 0.72, 0.75, 1], fogColor=[0.68, 0.7, 0.73, 1],
                     fogStart=250, fogEnd=2000, ambient=[0.58, 0.59, 0.63, 1], sunDirection=[-0.3, -1, -0.2],
                     sunColor=[0.8, 0.82, 0.86, 1]),
    "dusk": dict(skyTop=[0.05, 0.07, 0.22, 1], skyHorizon=[0.78, 0.42, 0.36, 1], fogColor=[0.36, 0.28, 0.38, 1],
                 fogStart=300, fogEnd=2000, ambient=[0.3, 0.28, 0.38, 1], sunDirection=[0.9, -0.12, -0.4],
                 sunColor=[0.95, 0.55, 0.42, 1]),
}


def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def bump(x, z, cx, cz, rx, rz, h):
    """A smooth hill (or island) of height h, radii rx and rz."""
    d = math.hypot((x - cx) / rx, (z - cz) / rz)
    return h * (1 - smoothstep(0, 1, d))


def seg_dist(px, pz, a, b):
    """Distance from (px, pz) to the segment a-b in plan, and the fraction along it."""
    ax, az, bx, bz = a[0], a[2], b[0], b[2]
    dx, dz = bx - ax, bz - az
    L2 = dx * dx + dz * dz or 1e-9
    t = max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / L2))
    return math.hypot(px - ax - t * dx, pz - az - t * dz), t


# ---- the base shape of each place ---------------------------------------------------------------

def islands(x, z):
    """Open water with the home island (hills on its east side) and three islets to hop."""
    h = -22 + 6 * math.sin(x / 310) * math.cos(z / 270)
    h = max(h, bump(x, z, 60, 0, 520, 760, 34) - 10 + bump(x, z, 330, 150, 260, 320, 40))
    for cx, cz, r, top in ((-330, 960, 190, 38), (520, 1180, 160, 30), (720, 420, 150, 26)):
        h = max(h, bump(x, z, cx, cz, r, r * 1.2, top + 22) - 22)
    return h


def coast(x, z):
    """Sea to the west; a beach, then hills rising inland; a headland to the north."""
    shore = -420 + 90 * math.sin(z / 330) + 60 * math.sin(z / 130 + 1)
    shore -= bump(0, z, 0, 1300, 1, 260, 380)  # the headland reaches out to sea
    d = x - shore
    land = 3.5 + 70 * smoothstep(200, 1100, d) * (0.6 + 0.4 * math.sin(z / 260 + x / 400))
    return -18 + (land + 18) * smoothstep(-120, 60, d)


def valley(x, z):
    """A winding valley running north from the airfield between ridges over 150 m high."""
    mid = 160 * math.sin(max(0.0, z) / 520)
    wall = smoothstep(480, 860, abs(x - mid))  # wide enough for a fast aircraft's turn
    ridges = 90 + 60 * (0.5 + 0.5 * math.sin(z / 210 + x / 170))
    floor = 1 + 0.8 * math.sin(z / 90)
    return floor + wall * ridges + smoothstep(1600, 2100, z) * 120


def farmland(x, z):
    """Gently rolling fields with a low wooded ridge to the east."""
    return (3 + 2.5 * math.sin(x / 230) * math.cos(z / 190) + 1.5 * math.sin((x + z) / 120)
            + bump(x, z, 1500, 200, 260, 900, 45))


def mountains(x, z):
    """Peaks all round a long bowl, with the pass the air start comes through from the north-east."""
    rng_peaks = 140 + 70 * math.sin(x / 170) * math.cos(z / 150) + 40 * math.sin((x - z) / 90)
    bowl = math.hypot(x / 900, (z - 150) / 1300)
    h = 0.5 + rng_peaks * smoothstep(0.75, 1.25, bowl)
    return h


def dusk_island(x, z):
    """A large island: hills to the west, a bay to the east, a lake in the north."""
    h = bump(x, z, -150, 500, 1300, 1500, 60) - 18 + bump(x, z, -700, 700, 380, 520, 75)
    h -= bump(x, z, 900, 400, 520, 650, 50)  # the bay
    h = min(h, h - bump(x, z, -250, 1350, 230, 160, 30))  # the lake basin
    return h


SHAPES = {"islands": islands, "coast": coast, "valley": valley, "farmland": farmland, "mountains": mountains,
          "dusk_island": dusk_island}


class Place:
    """One mission's ground: its base shape, flattened round the airfield and carved below the
    paths the aircraft flies (route legs, climb-out, final approach)."""

    def __init__(self, shape, runway_len, paths, centre, radius, ditch=False, width=RUNWAY_W):
        self.ditch, self.width = ditch, width
        self.base = SHAPES[shape]
        self.half = runway_len / 2
        self.paths = paths            # polylines of (x, y, z): the ground stays well below them
        self.centre = centre
        self.size = 2 * (radius + 400)
        self.res = int(self.size / CELL) + 1

    def height(self, x, z):
        # Peaks stay under the ceiling (150) with room to spare: an aircraft climbing out of a
        # wide turn clears every ridge.
        h = min(self.base(x, z), PEAK)
        # The airfield: level at 0 over the runway and its surroundings.
        d = math.hypot(max(0.0, abs(x) - 230), max(0.0, abs(z) - self.half - 120))
        h = h * smoothstep(0, 260, d) if h > 0 else h
        if d < 1 and h < 0:
            h = 0.0
        if d < 60:
            h = max(h, 0.0) * smoothstep(0, 60, d)
        # The ditch round the runway, under the water level.
        ex = abs(x) - self.width / 2
        ez = abs(z) - self.half
        if self.ditch and max(ex, ez) >= DITCH[0] - 6 and max(ex, ez) <= DITCH[1] + 6 and min(ex, ez) <= DITCH[1] + 6:
            return -5.0
        # Below every path: 25 m under the path within 70 m of it, rising no steeper than a
        # climbing aircraft (1 in 5) beyond, so one that swings wide of the route can outclimb it.
        for line in self.paths:
            for a, b in zip(line, line[1:]):
                dist, t = seg_dist(x, z, a, b)
                if dist > 900:
                    continue
                y = a[1] + (b[1] - a[1]) * t
                cap = max(y - 25, 0.0) + (dist > 70) * (dist - 70) * 0.2
                h = min(h, cap) if h > cap else h
        return h

    def heights(self):
        half = (self.res - 1) * CELL / 2
        cx, cz = self.centre[0], self.centre[2]
        return [round(self.height(cx - half + c * CELL, cz - half + r * CELL), 1)
                for r in range(self.res) for c in range(self.res)]

    def has_sea(self):
        return min(self.heights()) < SEA_Y


def ground(place, palette, sea):
    """The terrain object (collider and mesh), and the water level under all of it (tag "Water")
    with its surface where the place has a sea."""
    out = [obj("Terrain", [comp("TerrainCollider", resolution=place.res, cellSize=CELL, heights=place.heights()),
                           mesh("terrain:" + palette)], pos=place.centre, tag="Environment")]
    size = int(place.size * 3)
    out.append(obj("Sea", [comp("BoxCollider", size=[size, 4, size])], tag="Water",
                   pos=(place.centre[0], SEA_Y - 2, place.centre[2]),
                   children=[obj("surface", [mesh("water:%d" % size, sea, water=True)], pos=(0, 2, 0))] if sea else []))
    return out


def sky(name):
    s = SKIES[name]
    return [obj("Environment", [comp("Environment", **s)]),
            obj("Sun", [comp("Light", color=s["sunColor"], intensity=1.05 if name not in ("dusk", "overcast") else 0.8)])]


# ---- the shared airfield, as templates ----------------------------------------------------------

def solid(name, pos, size, mesh_name, color, rot=None, shadow=False):
    """A prop standing on the ground with a box collider round it, tagged Environment."""
    return obj(name, [mesh(mesh_name, color, castShadow=shadow),
                      comp("BoxCollider", size=list(size), center=[0, size[1] / 2, 0])],
               pos=pos, rot=rot, tag="Environment")


def pillar(name, pos, width, height, color, shadow=False):
    """A standing cylinder (windsock mast, lighthouse, silo): the unit cylinder scaled, its box
    collider scaled with it."""
    o = solid(name, pos, (1, 1, 1), "cylinder", color, shadow=shadow)
    o["scale"] = [width, height, width]
    return o


def runway(length, zone_len, zone_z, lights=False, sock_side=1, width=RUNWAY_W):
    """The runway along +z centred on its object, `width` wide, its landing zone painted over
    `zone_len` metres centred `zone_z` along it; the windsocks on the side `sock_side` (+1: +x),
    away from the take-off strip, beyond the grass kept clear beside the runway."""
    kids = [obj("surface", [mesh("runway:%d:%d" % (length, width))], pos=(0, 0.12, 0)),
            obj("zone_paint", [mesh("zone_paint:%d:%d" % (width - 4, zone_len))], pos=(0, 0.14, zone_z))]
    kids.append(obj("lights", [mesh("runway_lights:%d:%d" % (length, width), [1, 0.86, 0.5, 1], unlit=True)],
                    active=lights))
    for k, z in enumerate((-1, 1)):  # windsocks at both ends
        kids.append(pillar("windsock_%d" % k, (sock_side * (width / 2 + 70), 0, z * (length / 2 - 20)), 0.6, 8,
                           (0.92, 0.42, 0.18, 1)))
    return obj("Runway", [], kids)


def approach_cues(place, length, width, sign, touchdown_z, clear, first=30):
    """What a pilot lines up and judges height by on final: a line of approach lights on the
    extended centre line (a bar every 30 m from `first` metres out to 300 m, a wide one at
    150 m) standing on poles over the ground or the water, and the PAPI beside the touchdown
    point on the east side,
    `clear` metres out from the runway's edge: four units, nearest the runway first, facing down
    the approach (`sign` +1: landing north)."""
    kids = []
    for k, d in enumerate(range(first, 301, 30)):
        z = -sign * (length / 2 + d)
        top = max(place.height(0, z), SEA_Y) + 1.8  # the bar's centre, on a pole from the ground
        w = 30 if d == 150 else 10
        kids.append(obj("approach_%d" % k, pos=(0, top, z), children=[
            obj("bar", [mesh("box", (1, 0.93, 0.7, 1), unlit=True)], scale=(w, 1, 2)),
            obj("pole", [mesh("box", (0.3, 0.3, 0.32, 1))], pos=(0, -(top + 0.3) / 2, 0),
                scale=(0.3, top + 0.3, 0.3))]))
    # Along the local x axis away from the runway: turned round for a southward approach.
    out = -1 if sign > 0 else 1
    units = [obj("papi_%d" % k, [mesh("box", (1, 1, 1, 1), unlit=True)], pos=(out * k * 8, 0, 0),
                 scale=(5, 2, 1)) for k in range(4)]
    papi = obj("PAPI", [comp("PAPI_lights", lights=["ApproachCues/PAPI/papi_%d" % k for k in range(4)], glidePath=3, spread=0.5)],
               units, pos=(width / 2 + clear + 2, 1.2, touchdown_z), rot=(0, 180 if sign > 0 else 0, 0))
    return obj("ApproachCues", [], kids + [papi])


def channel(length, width, inner, outer):
    """The water of the ditch round the landing runway (`inner` to `outer` metres out from its
    edges): an aircraft rolling on the ground sinks there, so the zone is reached only by air."""
    kids = []
    mid, w = (inner + outer) / 2, outer - inner
    for k, (x, z, sx, sz) in enumerate([(-(width / 2 + mid), 0, w, length + 2 * outer),
                                        (width / 2 + mid, 0, w, length + 2 * outer),
                                        (0, -(length / 2 + mid), width + 2 * inner, w),
                                        (0, length / 2 + mid, width + 2 * inner, w)]):
        kids.append(obj("water_%d" % k, [mesh("plane", (0.12, 0.34, 0.48, 1), water=True)], pos=(x, SEA_Y, z),
                        scale=(sx, 1, sz)))
    return obj("Ditch", [], kids)


def airfield():
    """Apron, tower, hangars and sheds, west of the runway; placed beside each mission's runway."""
    kids = [obj("apron", [mesh("box", (0.42, 0.42, 0.45, 1))], pos=(-70, 0.06, 0), scale=(70, 0.02, 200)),
            solid("tower", (-60, 0, 60), (10, 24, 10), "tower:24", (0.85, 0.85, 0.8, 1), shadow=True)]
    for k in range(2):  # hangars, doors to the apron
        kids.append(solid("hangar_%d" % k, (-125, 0, -50 + 60 * k), (44, 16, 34), "hangar:34:44:16",
                          (0.75, 0.78, 0.82, 1), rot=(0, 90, 0), shadow=True))
    for k, (w, h, d) in enumerate([(18, 9, 14), (14, 12, 16), (22, 7, 12)]):
        kids.append(solid("shed_%d" % k, (-118, 0, 40 + 26 * k), (w, h, d), "building:%d:%d:%d" % (w, h, d),
                          (0.82, 0.78, 0.7, 1), shadow=True))
    return obj("Airfield", [], kids)


# ---- props of the places ------------------------------------------------------------------------

def trees(place, count, seed, area, keep_clear, lo=1.5, hi=80, palette_tree=True):
    """Trees scattered over `area` (x0, x1, z0, z1) on ground between lo and hi, off the paths."""
    out, rng = [], random.Random(seed)
    tries = 0
    while len(out) < count and tries < count * 60:
        tries += 1
        x, z = rng.uniform(area[0], area[1]), rng.uniform(area[2], area[3])
        h = place.height(x, z)
        if h < lo or h > hi or keep_clear(x, z):
            continue
        s = rng.uniform(8, 15)
        out.append(solid("tree_%d" % len(out), (x, h - 0.5, z), (5, s, 5), "tree:%.1f:%d" % (s, len(out)),
                         (1, 1, 1, 1)))
    return out


def town(place, origin, rows, cols, seed, keep_clear, prefix="house"):
    """A grid of houses and blocks with their roofs, standing on the ground."""
    out, rng = [], random.Random(seed)
    colours = [(0.86, 0.8, 0.7, 1), (0.78, 0.62, 0.52, 1), (0.9, 0.88, 0.84, 1), (0.7, 0.72, 0.76, 1)]
    for r in range(rows):
        for c in range(cols):
            x, z = origin[0] + c * 42 + rng.uniform(-6, 6), origin[1] + r * 42 + rng.uniform(-6, 6)
            if keep_clear(x, z) or place.height(x, z) < 1:
                continue
            w, d = rng.choice([(14, 12), (18, 14), (12, 12), (22, 16)])
            h = rng.choice([8, 10, 12, 16, 22]) if (r + c) % 3 else 30
            out.append(solid("%s_%d" % (prefix, len(out)), (x, place.height(x, z) - 0.3, z), (w, h, d),
                             "building:%d:%d:%d" % (w, h, d), rng.choice(colours), shadow=h > 20))
    return out
