#!/usr/bin/env python3
"""Writes the seven aircraft meshes, meshes/aircraft_0.mesh .. aircraft_6.mesh. Usage: aircraft_meshes.py OUT_DIR

Each file holds the parts the templates place (tools/scenes/aircraft.py): "body" at the aircraft's
origin, "propeller" centred on its hub (turns about z), and one part per gear leg ("gear_nose",
"gear_left", "gear_right", "gear_tail") whose origin is the leg's hinge. Nose along +z, wheels on
the ground 1.85 m below the origin. 0 trainer, 1 two-seater, 2 twin, 3 aerobatic biplane, 4
business jet; 5 and 6, not yet on sale, are the future ones: a forward-swept stealth fighter and a
blended-wing airlifter on four ducted fans. Deterministic: no randomness."""
import functools
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from geometry import (Shell, add, body_of_revolution, box, ellipse, loft, rotate_z, section,  # noqa: E402
                      strut, wheel, wing, write_mesh)

GROUND = -1.85  # wheel bottoms, in the body's frame

WHITE, DARK, GLASS = (0.86, 0.87, 0.86), (0.13, 0.13, 0.15), (0.22, 0.42, 0.6)
GREY, METAL, TYRE = (0.5, 0.52, 0.55), (0.72, 0.74, 0.78), (0.09, 0.09, 0.1)


def mirrored(shell, name):
    return shell.moved(lambda p: (-p[0], p[1], p[2]), name)


class Aircraft:
    def __init__(self, name):
        self.name = name
        self.body = []
        self.propeller = []
        self.mounts = []
        self.legs = []  # (part name, hinge, shells, retracted euler)
        self.leg_specs = []

    def shell(self, name, crease=0.0):
        s = Shell(name, crease)
        self.body.append(s)
        return s

    def wings(self, name, stations, paint, crease=40, thick_dir=(0, 1, 0)):
        """A surface from its root station outward to +x, and its mirror image."""
        right = wing(Shell(name + "_right", crease), stations, paint, thick_dir=thick_dir)
        self.body += [right, mirrored(right, name + "_left")]

    def fin(self, name, stations, paint, crease=40):
        """A vertical surface: stations go up, thickness across x."""
        self.body.append(wing(Shell(name, crease), stations, paint, thick_dir=(1, 0, 0)))

    def leg(self, part, hinge, radius, width, folded, splay=0.0, wheels=1):
        """One gear leg hanging from `hinge` to a wheel on the ground; `folded` is its rotation
        (degrees, x then z) when raised. Built by lower(), once the body has its height."""
        self.leg_specs.append((part, hinge, radius, width, folded, splay, wheels))

    def lower(self, dy):
        """Sets the body `dy` lower on its gear (small aircraft sit low), then builds the legs."""
        self.body = [s.moved(lambda p: (p[0], p[1] - dy, p[2])) for s in self.body]
        self.mounts = [[x, round(y - dy, 4), z] for x, y, z in self.mounts]
        for part, hinge, radius, width, folded, splay, wheels in self.leg_specs:
            self._build_leg(part, (hinge[0], round(hinge[1] - dy, 4), hinge[2]), radius, width, folded, splay, wheels)
        return self

    def _build_leg(self, part, hinge, radius, width, folded, splay, wheels, strut_colour=GREY, hub=METAL):
        drop = hinge[1] - (GROUND + radius)
        shells = [strut(Shell(part + "_strut"), (0, 0, 0), (splay, -drop, 0), 0.06, strut_colour)]
        offsets = [0.0] if wheels == 1 else [-width * 0.75, width * 0.75]
        for k, dx in enumerate(offsets):
            shells.append(wheel(Shell(part + "_wheel%d" % k, 50), (splay + dx, -drop, 0), radius, width, TYRE, hub))
        if wheels == 2:
            shells.append(strut(Shell(part + "_axle"), (splay + offsets[0], -drop, 0), (splay + offsets[1], -drop, 0),
                                0.04, strut_colour))
        self.legs.append((part, hinge, shells, folded))

    def tricycle(self, nose, main, radius, width, nose_radius=None, splay=0.0, main_fold=90, nose_fold=-90):
        nr = nose_radius or radius * 0.8
        self.leg("gear_nose", nose, nr, width * 0.85, (nose_fold, 0, 0))
        self.leg("gear_left", (-main[0], main[1], main[2]), radius, width, (0, 0, main_fold), -splay)
        self.leg("gear_right", main, radius, width, (0, 0, -main_fold), splay)

    def props(self, mounts, blades, radius, colour=DARK, spinner=WHITE, pitch=24, ducted=False):
        self.mounts = [list(m) for m in mounts]
        hub = body_of_revolution(Shell("spinner", 70), [(-0.05, 0, radius * 0.13, radius * 0.13),
                                                        (0.12, 0, radius * 0.12, radius * 0.12),
                                                        (0.26, 0, radius * 0.07, radius * 0.07), (0.34, 0, 0, 0)],
                                 lambda c: spinner, n=10)
        self.propeller = [hub]
        c, s = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
        chord_dir, thick_dir = (c, 0, -s), (s, 0, c)
        for k in range(blades):
            stations = []
            for y, chord in ((radius * 0.08, radius * 0.16), (radius * 0.45, radius * 0.17), (radius, radius * 0.08)):
                stations.append(((-chord * 0.4 * c, y, chord * 0.4 * s + 0.06), chord, 0.16))
            blade = Shell("blade%d" % k, 0)
            loft(blade, [section(le, ch, t, chord_dir, thick_dir) for le, ch, t in stations],
                 lambda p: (0.95, 0.8, 0.1) if p[1] > radius * 0.88 and not ducted else colour)
            self.propeller.append(blade.moved(lambda p, a=360.0 * k / blades: rotate_z(p, a), "blade%d" % k))

    def parts(self):
        out = [("body", (0, 0, 0), self.body)]
        if self.propeller:
            out.append(("propeller", (0, 0, 0), self.propeller))
        out += [(part, hinge, shells) for part, hinge, shells, _ in self.legs]
        return out


def spanwise(stations, pieces):
    """Stations cut into `pieces` equal spans between the first and the last, for painted bands."""
    (le0, c0, t0), (le1, c1, t1) = stations[0], stations[-1]
    out = []
    for k in range(pieces + 1):
        f = k / float(pieces)
        out.append((tuple(a + (b - a) * f for a, b in zip(le0, le1)), c0 + (c1 - c0) * f, t0 + (t1 - t0) * f))
    return out


def band(value, edges, colours):
    """colours[i] for edges[i-1] <= value < edges[i]."""
    for e, col in zip(edges, colours):
        if value < e:
            return col
    return colours[len(edges)]


def canopy(a, stations, colour=GLASS, frame=None, n=10):
    """A glazed bubble; stations (z, y, rx, ry) from back to front, pointed at both ends."""
    paint = (lambda c: colour) if frame is None else frame
    body_of_revolution(a.shell("canopy", 60), stations, paint, n=n)


# ---- the seven -----------------------------------------------------------------------------------

def trainer():
    a = Aircraft("trainer")
    yellow, blue = (0.98, 0.76, 0.1), (0.12, 0.28, 0.68)
    body_of_revolution(a.shell("fuselage", 60), [
        (-3.3, 0.32, 0, 0), (-3.05, 0.3, 0.1, 0.14), (-2.0, 0.2, 0.3, 0.34), (-0.8, 0.1, 0.52, 0.58),
        (0.3, 0.05, 0.62, 0.68), (1.3, 0.02, 0.6, 0.64), (1.95, 0, 0.46, 0.5), (2.15, 0, 0.26, 0.28)],
        lambda c: yellow, n=12,
        livery=lambda z, h: WHITE if h < -0.6 else blue if -0.3 < h < 0.1 and z < 1.6 else yellow)
    canopy(a, [(-0.9, 0.55, 0, 0), (-0.5, 0.6, 0.44, 0.22), (0.4, 0.62, 0.52, 0.24), (1.1, 0.5, 0.42, 0.2),
               (1.35, 0.42, 0, 0)])
    tip = lambda c: blue if abs(c[0]) > 4.1 else yellow
    a.wings("wing", [((0, 0.78, 1.1), 1.55, 0.15), ((4.1, 0.86, 0.98), 1.28, 0.13), ((4.8, 0.88, 0.9), 1.1, 0.12)], tip)
    for s in (1, -1):
        strut(a.shell("wing_strut_%s" % ("right" if s > 0 else "left")), (s * 0.45, -0.35, 0.5), (s * 2.9, 0.8, 0.35),
              0.05, GREY)
    a.wings("tailplane", [((0, 0.3, -2.25), 0.85, 0.1), ((1.55, 0.32, -2.5), 0.5, 0.09)],
            lambda c: blue if abs(c[0]) > 1.2 else yellow)
    a.fin("fin", [((0, 0.2, -1.9), 1.3, 0.1), ((0, 0.9, -2.45), 0.95, 0.09), ((0, 1.45, -2.78), 0.6, 0.08)],
          lambda c: band(c[1], [0.9], [yellow, blue]))
    a.props([[0, 0, 2.25]], 2, 0.85)
    a.tricycle((0, -0.35, 1.55), (0.6, -0.4, 0.15), 0.3, 0.16, splay=0.35, main_fold=95, nose_fold=-95)
    return a.lower(0.45)


def two_seater():
    a = Aircraft("two-seater")
    red = (0.82, 0.1, 0.1)
    body_of_revolution(a.shell("fuselage", 60), [
        (-3.6, 0.36, 0, 0), (-3.35, 0.34, 0.1, 0.14), (-2.2, 0.22, 0.32, 0.38), (-0.8, 0.1, 0.55, 0.62),
        (0.5, 0.04, 0.64, 0.68), (1.6, 0.02, 0.6, 0.6), (2.2, 0, 0.45, 0.45), (2.35, 0, 0.28, 0.28)],
        lambda c: red, n=12,
        livery=lambda z, h: red if z > 1.5 or (h > 0.2 and z < -1.6) or (-0.6 < h < -0.1 and z < 1.5) else WHITE)
    canopy(a, [(-1.2, 0.5, 0, 0), (-0.8, 0.58, 0.36, 0.3), (0.3, 0.68, 0.44, 0.38), (1.0, 0.55, 0.36, 0.25),
               (1.3, 0.42, 0, 0)])
    a.wings("wing", [((0, -0.38, 1.2), 1.7, 0.16), ((4.3, -0.16, 0.85), 1.15, 0.13), ((5.1, -0.12, 0.75), 0.95, 0.12)],
            lambda c: red if abs(c[0]) > 4.3 else WHITE)
    a.wings("tailplane", [((0, 0.3, -2.7), 0.9, 0.1), ((1.7, 0.33, -2.95), 0.55, 0.09)],
            lambda c: red if abs(c[0]) > 1.3 else WHITE)
    a.fin("fin", [((0, 0.25, -2.3), 1.35, 0.1), ((0, 1.0, -2.9), 0.95, 0.09), ((0, 1.5, -3.25), 0.65, 0.08)],
          lambda c: band(c[1], [0.75, 1.1], [WHITE, red, WHITE]))
    a.props([[0, 0, 2.45]], 2, 0.9)
    # Mains fold inward along the wing's underside.
    a.tricycle((0, -0.4, 1.7), (1.35, -0.45, 0.5), 0.28, 0.15, main_fold=88, nose_fold=95)
    return a.lower(0.4)


def twin():
    a = Aircraft("twin-engine")
    blue = (0.14, 0.3, 0.74)
    body_of_revolution(a.shell("fuselage", 55), [
        (-5.2, 0.5, 0, 0), (-4.9, 0.48, 0.14, 0.18), (-3.5, 0.35, 0.42, 0.48), (-1.5, 0.15, 0.72, 0.78),
        (1.0, 0.05, 0.78, 0.82), (2.4, 0.0, 0.66, 0.66), (3.2, -0.05, 0.4, 0.38), (3.55, -0.08, 0, 0)],
        lambda c: WHITE, n=14, livery=lambda z, h: blue if h < -0.7 or -0.5 < h < -0.3 else WHITE)
    canopy(a, [(1.2, 0.45, 0, 0), (1.6, 0.58, 0.5, 0.24), (2.3, 0.52, 0.5, 0.22), (2.8, 0.32, 0, 0)])
    for k, x in enumerate((-0.78, 0.78)):  # cabin windows
        side = 1 if x > 0 else -1
        for j in range(4):
            z = -1.6 + j * 0.75
            box(a.shell("window_%d_%d" % (k, j)), (x * 1.0 - 0.03 * side - 0.04, 0.18, z - 0.22),
                (x * 1.0 - 0.03 * side + 0.04, 0.42, z + 0.22), GLASS)
    a.wings("wing", [((0, -0.15, 1.5), 2.0, 0.17), ((2.6, -0.05, 1.35), 1.7, 0.16), ((6.4, 0.12, 0.9), 1.0, 0.12),
                     ((7.0, 0.14, 0.8), 0.85, 0.11)], lambda c: blue if abs(c[0]) > 6.4 else WHITE)
    for s in (1, -1):
        nacelle = body_of_revolution(Shell("nacelle_%s" % ("right" if s > 0 else "left"), 55), [
            (-1.2, 0.0, 0, 0), (-0.9, 0.0, 0.18, 0.2), (0.2, 0.0, 0.36, 0.4), (1.6, 0.0, 0.38, 0.4),
            (2.15, 0.0, 0.3, 0.3), (2.25, 0.0, 0.16, 0.16)], lambda c: blue, n=10, centre_x=2.6 * s)
        a.body.append(nacelle)
    a.wings("tailplane", [((0, 0.55, -3.9), 1.2, 0.1), ((2.4, 0.6, -4.35), 0.7, 0.09)],
            lambda c: blue if abs(c[0]) > 1.9 else WHITE)
    a.fin("fin", [((0, 0.4, -3.2), 1.9, 0.11), ((0, 1.4, -4.2), 1.2, 0.1), ((0, 2.2, -4.75), 0.8, 0.09)],
          lambda c: band(c[1], [1.0, 1.45], [WHITE, blue, WHITE]))
    a.props([[-2.6, 0, 2.35], [2.6, 0, 2.35]], 3, 1.0)
    # Mains fold forward into the nacelles, the nose leg back into the nose.
    a.leg("gear_nose", (0, -0.4, 2.6), 0.24, 0.14, (95, 0, 0))
    a.leg("gear_left", (-2.6, -0.25, 0.9), 0.32, 0.18, (-92, 0, 0))
    a.leg("gear_right", (2.6, -0.25, 0.9), 0.32, 0.18, (-92, 0, 0))
    return a.lower(0.3)


def aerobatic():
    a = Aircraft("aerobatic")
    orange, black = (0.98, 0.42, 0.05), DARK
    body_of_revolution(a.shell("fuselage", 60), [
        (-2.8, 0.3, 0, 0), (-2.6, 0.3, 0.08, 0.12), (-1.6, 0.2, 0.3, 0.36), (-0.3, 0.08, 0.5, 0.58),
        (0.9, 0.02, 0.58, 0.62), (1.55, 0, 0.55, 0.56), (1.8, 0, 0.3, 0.3)],
        lambda c: black if c[2] > 0.95 else band(c[2], [-1.9, -1.4, -0.9], [orange, black, orange, orange]), n=12)
    canopy(a, [(-0.9, 0.5, 0, 0), (-0.5, 0.58, 0.3, 0.28), (0.1, 0.64, 0.34, 0.3), (0.5, 0.5, 0, 0)])
    sunburst = lambda c: black if int(abs(c[0]) / 0.85) % 2 else orange
    a.wings("wing_lower", spanwise([((0, -0.35, 1.2), 1.2, 0.14), ((3.4, -0.22, 1.05), 1.0, 0.12)], 4), sunburst)
    a.wings("wing_upper", spanwise([((0, 1.15, 1.45), 1.2, 0.14), ((3.5, 1.2, 1.3), 1.0, 0.12)], 4), sunburst)
    for s in (1, -1):
        side = "right" if s > 0 else "left"
        strut(a.shell("interplane_front_" + side), (s * 2.6, -0.25, 0.85), (s * 2.7, 1.15, 1.15), 0.04, black)
        strut(a.shell("interplane_rear_" + side), (s * 2.6, -0.25, 0.3), (s * 2.7, 1.15, 0.6), 0.04, black)
        strut(a.shell("cabane_" + side), (s * 0.3, 0.45, 0.9), (s * 0.45, 1.15, 1.1), 0.035, black)
    a.wings("tailplane", [((0, 0.28, -2.0), 0.75, 0.1), ((1.3, 0.3, -2.25), 0.5, 0.09)],
            lambda c: black if abs(c[0]) > 0.9 else orange)
    a.fin("fin", [((0, 0.25, -1.8), 1.0, 0.1), ((0, 0.8, -2.25), 0.8, 0.09), ((0, 1.25, -2.55), 0.5, 0.08)],
          lambda c: band(c[1], [0.8], [orange, black]))
    a.props([[0, 0, 1.95]], 3, 0.8)
    # Mains fold inward under the lower wing; the nose leg forward under the cowling.
    a.tricycle((0, -0.4, 1.35), (1.1, -0.4, 0.3), 0.27, 0.13, nose_radius=0.2, splay=0.25, main_fold=86,
               nose_fold=-95)
    return a.lower(0.45)


def business_jet():
    a = Aircraft("jet")
    navy, gold = (0.1, 0.16, 0.4), (0.85, 0.66, 0.2)
    body_of_revolution(a.shell("fuselage", 50), [
        (-6.8, 0.55, 0, 0), (-6.5, 0.52, 0.12, 0.16), (-5.0, 0.4, 0.5, 0.55), (-2.5, 0.15, 0.88, 0.92),
        (1.5, 0.05, 0.92, 0.95), (3.2, -0.05, 0.75, 0.72), (4.2, -0.15, 0.42, 0.38), (4.8, -0.2, 0.1, 0.1),
        (4.95, -0.22, 0, 0)],
        lambda c: WHITE, n=16,
        livery=lambda z, h: navy if h < -0.75 else gold if -0.6 < h < -0.5 else navy if -0.25 <= h < 0.0 else WHITE)
    canopy(a, [(2.5, 0.4, 0, 0), (2.8, 0.52, 0.6, 0.2), (3.5, 0.32, 0.5, 0.18), (3.9, 0.1, 0, 0)], colour=DARK)
    for s in (1, -1):
        for j in range(6):
            z = -2.4 + j * 0.7
            box(a.shell("window_%s_%d" % ("r" if s > 0 else "l", j)), (s * 0.9 - 0.05, 0.15, z - 0.18),
                (s * 0.9 + 0.05, 0.42, z + 0.18), DARK)
    a.wings("wing", [((0, -0.45, 1.6), 3.0, 0.14), ((2.0, -0.4, 0.7), 2.3, 0.12), ((7.2, -0.1, -1.8), 0.95, 0.1)],
            lambda c: navy if abs(c[0]) > 6.6 else WHITE)
    for s in (1, -1):
        side = "right" if s > 0 else "left"
        a.fin("winglet_" + side, [((s * 7.2, -0.1, -1.8), 0.95, 0.1), ((s * 7.35, 1.0, -2.5), 0.5, 0.08)],
              lambda c: navy)
        x = 1.45 * s
        nacelle = body_of_revolution(Shell("engine_" + side, 55), [
            (-5.75, 0.6, 0.32, 0.32), (-5.9, 0.6, 0.4, 0.4), (-5.2, 0.6, 0.5, 0.5), (-3.8, 0.6, 0.52, 0.52),
            (-3.25, 0.6, 0.48, 0.48), (-3.45, 0.6, 0.34, 0.34)],
            lambda c, x=x: DARK if c[2] > -3.42 or c[2] < -5.8 or math.hypot(c[0] - x, c[1] - 0.6) < 0.1 else GREY,
            n=12, centre_x=x)
        a.body.append(nacelle)
        box(a.shell("pylon_" + side), (min(0.5 * s, x), 0.45, -5.0), (max(0.5 * s, x), 0.65, -4.1), WHITE)
    a.fin("fin", [((0, 0.4, -4.6), 2.3, 0.12), ((0, 1.6, -5.9), 1.5, 0.1), ((0, 2.6, -6.8), 1.1, 0.09)],
          lambda c: band(c[1], [1.2, 1.5], [WHITE, gold, navy]))
    a.wings("tailplane", [((0, 2.55, -6.65), 1.2, 0.1), ((2.4, 2.65, -7.5), 0.6, 0.09)],
            lambda c: navy if abs(c[0]) > 1.9 else WHITE)
    a.tricycle((0, -0.55, 3.6), (1.6, -0.7, -0.6), 0.32, 0.17, nose_radius=0.24, main_fold=88, nose_fold=-95)
    return a.lower(0.25)


def future_fighter():
    """Faceted, dark, forward-swept, canards and canted tails, glowing intakes and nozzle."""
    a = Aircraft("future-fighter")
    metal, edge, glow = (0.3, 0.32, 0.38), (0.42, 0.44, 0.5), (0.1, 0.95, 1.0)
    hull = []  # chined: sharp at the waist, faceted above and below
    for z, y, w, h in ((-6.0, 0.1, 0.75, 0.42), (-3.5, 0.08, 1.05, 0.52), (0.0, 0.1, 1.0, 0.55), (2.6, 0.05, 0.65, 0.45),
                       (4.6, -0.02, 0.3, 0.25)):
        hull.append([(0, y + h, z), (-w * 0.55, y + h * 0.55, z), (-w, y + 0.05, z), (-w, y - 0.05, z),
                     (-w * 0.5, y - h * 0.7, z), (0, y - h * 0.8, z), (w * 0.5, y - h * 0.7, z), (w, y - 0.05, z),
                     (w, y + 0.05, z), (w * 0.55, y + h * 0.55, z)])
    hull.append([(0, -0.08, 6.1)])
    # A glowing line along the chines, where the hull is widest.
    loft(a.shell("fuselage", 0), hull, lambda c: glow if abs(c[1] - 0.06) < 0.07 and abs(c[0]) > 0.25 else metal)
    canopy(a, [(0.6, 0.5, 0, 0), (1.2, 0.62, 0.34, 0.2), (2.4, 0.55, 0.3, 0.17), (3.4, 0.32, 0, 0)],
           colour=(0.85, 0.6, 0.15), n=6)
    # Forward-swept wing: tips ahead of the roots.
    a.wings("wing", [((0.6, 0.05, -0.8), 4.2, 0.06), ((4.8, 0.12, 0.6), 1.5, 0.05)],
            lambda c: glow if abs(c[0]) > 4.5 else edge if c[2] > 0.3 else metal, crease=0)
    a.wings("canard", [((0.6, 0.2, 3.2), 1.2, 0.06), ((2.1, 0.28, 2.6), 0.5, 0.05)], lambda c: metal, crease=0)
    for s in (1, -1):
        side = "right" if s > 0 else "left"
        tail = wing(Shell("tail_" + side, 0), [((s * 0.7, 0.5, -4.1), 1.9, 0.07), ((s * 1.9, 2.0, -5.6), 0.8, 0.06)],
                    lambda c: glow if c[1] > 1.8 else metal, thick_dir=(math.cos(math.radians(40)) * s, -0.64, 0))
        a.body.append(tail)
        x = 0.95 * s
        intake = [[(x - 0.28, 0.3, z), (x + 0.28, 0.3, z), (x + 0.28, -0.3, z), (x - 0.28, -0.3, z)]
                  for z in (-1.5,)]
        intake.append([(x - 0.34, 0.34, 1.2), (x + 0.34, 0.34, 1.2), (x + 0.34, -0.34, 1.9), (x - 0.34, -0.34, 1.9)])
        intake.append([(x - 0.24, 0.24, 0.95), (x + 0.24, 0.24, 0.95), (x + 0.24, -0.24, 1.6), (x - 0.24, -0.24, 1.6)])
        loft(a.shell("intake_" + side, 0), intake,
             lambda c, x=x: DARK if c[2] > 0.9 and abs(c[0] - x) < 0.33 and abs(c[1]) < 0.33 else edge)
        nx = 0.45 * s
        body_of_revolution(a.shell("nozzle_" + side, 0), [
            (-6.05, 0.1, 0.22, 0.2), (-6.4, 0.1, 0.32, 0.28), (-5.6, 0.1, 0.38, 0.34), (-4.6, 0.1, 0.36, 0.32)],
            lambda c, nx=nx: glow if math.hypot(c[0] - nx, c[1] - 0.1) < 0.15 else DARK if c[2] < -5.9 else metal,
            n=8, centre_x=nx)
    a.tricycle((0, -0.35, 3.0), (1.25, -0.35, -1.0), 0.3, 0.16, nose_radius=0.22, main_fold=90, nose_fold=-95)
    return a.lower(0.3)


def future_airlifter():
    """A white blended-wing lifter on four ducted fans, cyan trim, dark visor glazing."""
    a = Aircraft("future-airlifter")
    cyan, visor, white = (0.0, 0.78, 0.92), (0.08, 0.1, 0.16), (0.8, 0.83, 0.86)
    body_of_revolution(a.shell("fuselage", 45), [
        (-8.0, 1.2, 0, 0), (-7.6, 1.15, 0.3, 0.2), (-5.0, 0.8, 1.5, 0.9), (-1.0, 0.4, 2.2, 1.5),
        (3.0, 0.2, 2.0, 1.45), (5.6, 0.0, 1.3, 1.0), (7.2, -0.25, 0.55, 0.45), (8.0, -0.4, 0, 0)],
        lambda c: white, n=16, squareness=2.6,
        livery=lambda z, h: visor if h > 0.35 and z > 5.3 else cyan if -0.6 < h < -0.5 else white)
    a.wings("wing", [((0, 1.05, 4.2), 7.0, 0.12), ((1.8, 1.35, 3.4), 5.2, 0.11), ((10.0, 1.55, -0.3), 2.0, 0.09),
                     ((11.0, 1.6, -0.75), 1.5, 0.08)],
            lambda c: cyan if abs(c[0]) > 10.0 else white)
    for s in (1, -1):
        side = "right" if s > 0 else "left"
        a.fin("winglet_" + side, [((s * 11.0, 1.6, -0.75), 1.5, 0.08), ((s * 11.2, 3.0, -1.6), 0.7, 0.07)],
              lambda c: cyan)
        tail = wing(Shell("tail_" + side, 40), [((s * 0.3, 1.3, -4.8), 3.0, 0.1), ((s * 3.2, 3.8, -7.2), 1.2, 0.08)],
                    lambda c: cyan if c[1] > 3.4 else white, thick_dir=(0.77 * s, -0.64, 0))
        a.body.append(tail)
    mounts = []
    for s in (-1, 1):
        for x in (8.5, 4.2):
            mounts.append([s * x, 1.35, 3.95 - 0.47 * (x - 1.8) + 0.4])
    mounts.sort()
    for k, (x, y, z) in enumerate(mounts):
        duct = Shell("duct_%d" % k, 35)
        rings = []
        n = 16
        for j in range(n):
            t = 2 * math.pi * j / n
            u = (math.cos(t), math.sin(t), 0)
            rings.append(section((x + u[0] * 1.18, y + u[1] * 1.18, z + 0.5), 1.3, 0.22, (0, 0, -1), u))
        loft(duct, rings, lambda c, z=z: cyan if c[2] > z + 0.2 else white, wrap=True)
        a.body.append(duct)
        # The fan's hub reaches back into the wing's leading edge: the duct's mount.
        body_of_revolution(a.shell("fan_hub_%d" % k, 50), [(z - 1.9, y, 0, 0), (z - 1.4, y, 0.3, 0.3),
                                                          (z - 0.1, y, 0.28, 0.28)], lambda c: GREY, n=8, centre_x=x)
    a.props(mounts, 7, 0.98, colour=(0.3, 0.32, 0.36), spinner=cyan, pitch=35, ducted=True)
    a.leg("gear_nose", (0, -0.85, 5.4), 0.3, 0.16, (-95, 0, 0), wheels=2)
    a.leg("gear_left", (-1.7, -0.95, -0.6), 0.36, 0.2, (92, 0, 0), wheels=2)
    a.leg("gear_right", (1.7, -0.95, -0.6), 0.36, 0.2, (92, 0, 0), wheels=2)
    return a.lower(0)


AIRCRAFT = [trainer, two_seater, twin, aerobatic, business_jet, future_fighter, future_airlifter]


@functools.lru_cache(maxsize=None)
def build(n):
    return AIRCRAFT[n]()


def propeller_mounts(n):
    """Hub positions of aircraft n's propellers (empty for jets), for the templates."""
    return build(n).mounts


def gear_legs(n):
    """(part, hinge, retracted euler) per gear leg of aircraft n, for the templates."""
    return [(part, list(hinge), list(folded)) for part, hinge, _, folded in build(n).legs]


def body_size(n):
    """Span (x) and length (z) of aircraft n's body, in metres."""
    points = [p for shell in build(n).body for tri in shell.tris for p in tri[:3]]
    return (max(p[0] for p in points) - min(p[0] for p in points),
            max(p[2] for p in points) - min(p[2] for p in points))


def main(out):
    os.makedirs(os.path.join(out, "meshes"), exist_ok=True)
    for n in range(len(AIRCRAFT)):
        a = build(n)
        write_mesh(os.path.join(out, "meshes", "aircraft_%d.mesh" % n), a.parts(),
                   "aircraft %d, %s: written by tools/meshes/aircraft_meshes.py" % (n, a.name))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: aircraft_meshes.py OUT_DIR")
    main(sys.argv[1])
