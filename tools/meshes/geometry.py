"""Low-poly solids for generated meshes: lofts through rings of points, wing sections, and the
text mesh file the renderer reads (engine/render/mesh_file.h).

Frame: x right, y up, z forward, metres. Every solid is built as a closed shell and turned to face
outward by the sign of its volume; normals are faceted or smoothed per shell by a crease angle."""
import math

# ---- vectors as tuples ---------------------------------------------------------------------------


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(a):
    n = math.sqrt(dot(a, a))
    return mul(a, 1.0 / n) if n > 1e-12 else (0.0, 0.0, 0.0)


def rotate_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


def rotate_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def snap(p):
    """Positions as the file stores them, so shared corners stay shared after writing."""
    return tuple(round(v, 4) + 0.0 for v in p)


# ---- shells --------------------------------------------------------------------------------------


class Shell:
    """Triangles (a, b, c, colour) of one solid. `crease` in degrees: 0 is faceted; faces meeting
    at less than the crease share a smoothed normal."""

    def __init__(self, name, crease=0.0, closed=True):
        self.name, self.crease, self.closed = name, crease, closed
        self.tris = []

    def tri(self, a, b, c, colour):
        a, b, c = snap(a), snap(b), snap(c)
        if a == b or b == c or a == c:
            raise ValueError("%s: degenerate triangle %s %s %s" % (self.name, a, b, c))
        self.tris.append((a, b, c, tuple(colour)))

    def quad(self, a, b, c, d, colour):
        self.tri(a, b, c, colour)
        self.tri(a, c, d, colour)

    def volume(self):
        return sum(dot(a, cross(b, c)) for a, b, c, _ in self.tris) / 6.0

    def face_outward(self):
        if self.volume() < 0:
            self.tris = [(a, c, b, col) for a, b, c, col in self.tris]
        return self

    def moved(self, fn, name=None):
        """A copy with every point mapped by `fn` (a rigid motion or mirror); stays outward."""
        s = Shell(name or self.name, self.crease, self.closed)
        s.tris = [(snap(fn(a)), snap(fn(b)), snap(fn(c)), col) for a, b, c, col in self.tris]
        return s.face_outward() if self.closed else s


def centroid(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def loft(shell, rings, paint, wrap=False, face_paint=None):
    """Joins consecutive rings (lists of points, same count, same winding) with quads; a ring of
    one point is an apex. Open ends are capped with a fan (rings must be convex there) unless
    `wrap` joins the last ring back to the first (a torus). paint(centre) gives each face's colour;
    face_paint(j, centre), where given, paints the faces between rings by their place j on the ring."""
    if face_paint is not None:
        side = face_paint
    else:
        def side(j, c):
            return paint(c)
    pairs = list(zip(rings, rings[1:])) + ([(rings[-1], rings[0])] if wrap else [])
    for r0, r1 in pairs:
        if len(r0) == 1 and len(r1) == 1:
            continue
        n = max(len(r0), len(r1))
        for j in range(n):
            k = (j + 1) % n
            if len(r0) == 1:
                shell.tri(r0[0], r1[k], r1[j], side(j, centroid([r0[0], r1[j], r1[k]])))
            elif len(r1) == 1:
                shell.tri(r0[j], r0[k], r1[0], side(j, centroid([r0[j], r0[k], r1[0]])))
            else:
                q = [r0[j], r0[k], r1[k], r1[j]]
                shell.quad(q[0], q[1], q[2], q[3], side(j, centroid(q)))
    if not wrap:
        for ring, flip in ((rings[0], True), (rings[-1], False)):
            if len(ring) < 3:
                continue
            col = paint(centroid(ring))
            for j in range(1, len(ring) - 1):
                a, b, c = ring[0], ring[j], ring[j + 1]
                shell.tri(*((a, c, b) if flip else (a, b, c)), col)
    return shell.face_outward()


def ellipse(centre, rx, ry, n, squareness=2.0, start=90.0):
    """A ring in the x/y plane at centre's z. squareness 2 is an ellipse; more is boxier."""
    out = []
    for j in range(n):
        t = math.radians(start + 360.0 * j / n)
        c, s = math.cos(t), math.sin(t)
        e = 2.0 / squareness
        x = math.copysign(abs(c) ** e, c) * rx
        y = math.copysign(abs(s) ** e, s) * ry
        out.append((centre[0] + x, centre[1] + y, centre[2]))
    return out


def body_of_revolution(shell, stations, paint, n=12, squareness=2.0, centre_x=0.0, livery=None):
    """A fuselage or pod along z: stations (z, y, rx, ry); rx = 0 is a pointed end.
    livery(z, h), where given, paints the sides by the height h (-1 belly .. 1 top) on the
    section, so stripes run cleanly along the body; paint(centre) paints the end caps."""
    rings = []
    for z, y, rx, ry in stations:
        rings.append([(centre_x, y, z)] if rx <= 0 else ellipse((centre_x, y, z), rx, ry, n, squareness))
    face_paint = None
    if livery is not None:
        def face_paint(j, c):
            return livery(c[2], math.sin(math.radians(90.0 + 360.0 * (j + 0.5) / n)))
    return loft(shell, rings, paint, face_paint=face_paint)


# Symmetric section: upper surface from the leading edge back, then the lower one forward.
_CHORD = [0.0, 0.05, 0.2, 0.45, 0.75, 1.0]


def _half_thickness(x):
    return (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x ** 3 - 0.1036 * x ** 4) / 0.1


def section(le, chord, thickness, chord_dir=(0, 0, -1), thick_dir=(0, 1, 0), stations=_CHORD):
    """An aerofoil ring: leading edge `le`, `thickness` as a fraction of the chord."""
    upper, lower = [], []
    for x in stations[1:-1]:
        h = max(_half_thickness(x), 0.05) * thickness * chord / 2
        p = add(le, mul(chord_dir, x * chord))
        upper.append(add(p, mul(thick_dir, h)))
        lower.append(add(p, mul(thick_dir, -h)))
    te = add(le, mul(chord_dir, chord))
    return [tuple(le)] + upper + [te] + lower[::-1]


def wing(shell, stations, paint, chord_dir=(0, 0, -1), thick_dir=(0, 1, 0)):
    """A tapered surface through stations (leading-edge point, chord, thickness ratio)."""
    rings = [section(le, c, t, chord_dir, thick_dir) for le, c, t in stations]
    return loft(shell, rings, paint)


def box(shell, lo, hi, colour):
    """An axis-aligned box from corner lo to corner hi."""
    z0 = [(lo[0], lo[1], lo[2]), (hi[0], lo[1], lo[2]), (hi[0], hi[1], lo[2]), (lo[0], hi[1], lo[2])]
    z1 = [(p[0], p[1], hi[2]) for p in z0]
    return loft(shell, [z0, z1], lambda c: colour)


def strut(shell, a, b, radius, colour, n=6):
    """A thin n-sided rod from a to b."""
    axis = unit(sub(b, a))
    u = unit(cross(axis, (0, 0, 1) if abs(axis[2]) < 0.9 else (1, 0, 0)))
    v = cross(axis, u)
    rings = []
    for p in (a, b):
        rings.append([add(p, add(mul(u, radius * math.cos(2 * math.pi * j / n)),
                                 mul(v, radius * math.sin(2 * math.pi * j / n)))) for j in range(n)])
    return loft(shell, rings, lambda c: colour)


def wheel(shell, centre, radius, width, tyre, hub, n=12):
    """A wheel turning about x: tyre tread, and hubs set into both faces."""
    rings = []
    for dx, r in ((-width / 2, radius * 0.55), (-width / 2, radius * 0.85), (-width * 0.3, radius),
                  (width * 0.3, radius), (width / 2, radius * 0.85), (width / 2, radius * 0.55)):
        rings.append([(centre[0] + dx, centre[1] + r * math.cos(2 * math.pi * j / n),
                       centre[2] + r * math.sin(2 * math.pi * j / n)) for j in range(n)])
    rmid = radius * 0.7
    return loft(shell, rings, lambda c: hub if math.hypot(c[1] - centre[1], c[2] - centre[2]) < rmid else tyre)


# ---- the mesh file -------------------------------------------------------------------------------


def smooth_normals(shell):
    """One normal per triangle corner: the area-weighted sum of the faces at that point that meet
    this face within the shell's crease angle."""
    faces = []
    at = {}
    for i, (a, b, c, _) in enumerate(shell.tris):
        n = cross(sub(b, a), sub(c, a))
        faces.append((n, unit(n)))
        for p in (a, b, c):
            at.setdefault(p, []).append(i)
    limit = math.cos(math.radians(shell.crease)) if shell.crease > 0 else 2.0
    out = []
    for i, (a, b, c, _) in enumerate(shell.tris):
        own = faces[i][1]
        corner = []
        for p in (a, b, c):
            s = (0.0, 0.0, 0.0)
            for j in at[p]:
                if j == i or dot(faces[j][1], own) >= limit:
                    s = add(s, faces[j][0])
            corner.append(unit(s) if dot(s, s) > 0 else own)
        out.append(corner)
    return out


def f4(v):
    s = "%.4f" % v
    return "0" if s in ("0.0000", "-0.0000") else s.rstrip("0").rstrip(".")


def write_mesh(path, parts, header=""):
    """parts: [(name, pivot, [shells])]. Vertices are shared where position, normal and colour
    all agree, so smooth shells stay small."""
    lines = ["glidepath-mesh 1"]
    lines += ["# " + h for h in header.splitlines()]
    for name, pivot, shells in parts:
        lines.append("part %s %s %s %s" % (name, f4(pivot[0]), f4(pivot[1]), f4(pivot[2])))
        for shell in shells:
            normals = smooth_normals(shell)
            index, verts, tris = {}, [], []
            for (a, b, c, col), ns in zip(shell.tris, normals):
                ids = []
                for p, n in zip((a, b, c), ns):
                    key = (" ".join(f4(v) for v in p), " ".join(f4(v) for v in n), " ".join(f4(v) for v in col[:3]))
                    if key not in index:
                        index[key] = len(verts)
                        verts.append(" ".join(key))
                    ids.append(index[key])
                tris.append("%d %d %d" % tuple(ids))
            lines.append("shell %s %s %d %d" % (shell.name, "closed" if shell.closed else "open", len(verts), len(tris)))
            lines += verts + tris
    text = "\n".join(lines) + "\n"
    try:
        with open(path) as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    import os
    os.replace(tmp, path)
    return True
