#!/usr/bin/env python3
"""Builds the player model, the ball, the goal and every animation clip as JSON content.

Everything is made here from numbers: a low-poly humanoid lofted from rings along its bones,
a panelled ball, a goal frame with a net of thin strips, and keyframed clips posed with Euler
angles per bone, grounded so the lowest point of the body touches y = 0 and sampled into
rotation and translation keys.

Clip lengths come from the prefabs (content/prefabs); the moments that must line up with the
game (ball contact, the throw's release, a dive hitting the ground) come from events in the
prefabs, from AddEvent calls and event tables in src/match, or from the constants named in
CODE_MOMENTS. Rerun this tool whenever those change:

    python3 tools/content/make_humanoid.py            # writes content/models, content/clips
    python3 tools/content/make_humanoid.py --check    # fails if the files on disk are stale

Python 3 standard library only; the output is deterministic.

Conventions (shared with src/platform/model.h): metres, y up, the body faces +z and its right
hand is at +x. Quaternions are [x, y, z, w]. A triangle's front is where cross(b - a, c - a)
points. Bind pose = rest pose, with every bone's rest rotation the identity.
"""

import argparse
import json
import math
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# ----------------------------------------------------------------------------------------
# Vectors and quaternions (tuples; quaternions are (x, y, z, w))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 0.0, 0.0)


def lerp3(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


QID = (0.0, 0.0, 0.0, 1.0)


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def qaxis(axis, degrees):
    h = math.radians(degrees) * 0.5
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def qeuler(e):
    """Degrees about x, y, z applied z first, then x, then y (the engine's order)."""
    return qmul(qaxis((0, 1, 0), e[1]), qmul(qaxis((1, 0, 0), e[0]), qaxis((0, 0, 1), e[2])))


def qconj(q):
    return (-q[0], -q[1], -q[2], q[3])


def qnorm(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def qdot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]


def qslerp(a, b, t):
    d = qdot(a, b)
    if d < 0:
        b = tuple(-c for c in b)
        d = -d
    if d > 0.9995:
        return qnorm(tuple(a[i] + (b[i] - a[i]) * t for i in range(4)))
    th = math.acos(min(1.0, d))
    s = math.sin(th)
    wa = math.sin((1 - t) * th) / s
    wb = math.sin(t * th) / s
    return tuple(a[i] * wa + b[i] * wb for i in range(4))


def qangle(a, b):
    """Angle in degrees between two rotations."""
    return math.degrees(2 * math.acos(min(1.0, abs(qdot(a, b)))))


def qmat(q):
    x, y, z, w = q
    return ((1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)),
            (2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)),
            (2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)))


def mvec(m, v):
    return (m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2])


def qrot(q, v):
    return mvec(qmat(q), v)


# ----------------------------------------------------------------------------------------
# Skeleton: name, parent, rest translation in the parent's frame. Rest rotations are the
# identity, so a bone's bind position is the sum of the translations up its chain.

BONES = [
    ("Bip001", None, (0.0, 0.95, 0.0)),
    ("Bip001 Spine", "Bip001", (0.0, 0.08, 0.0)),
    ("Bip001 Spine1", "Bip001 Spine", (0.0, 0.19, 0.0)),
    ("Bip001 Neck", "Bip001 Spine1", (0.0, 0.23, 0.0)),
    ("Bip001 Head", "Bip001 Neck", (0.0, 0.12, 0.0)),
    ("Bip001 L Clavicle", "Bip001 Spine1", (-0.03, 0.19, 0.0)),
    ("Bip001 L UpperArm", "Bip001 L Clavicle", (-0.17, 0.01, 0.0)),
    ("Bip001 L Forearm", "Bip001 L UpperArm", (0.0, -0.28, 0.0)),
    ("Bip001 L Hand", "Bip001 L Forearm", (0.0, -0.24, 0.0)),
    ("Bip001 R Clavicle", "Bip001 Spine1", (0.03, 0.19, 0.0)),
    ("Bip001 R UpperArm", "Bip001 R Clavicle", (0.17, 0.01, 0.0)),
    ("Bip001 R Forearm", "Bip001 R UpperArm", (0.0, -0.28, 0.0)),
    ("Bip001 R Hand", "Bip001 R Forearm", (0.0, -0.24, 0.0)),
    ("Bip001 L Thigh", "Bip001", (-0.095, -0.04, 0.0)),
    ("Bip001 L Calf", "Bip001 L Thigh", (0.0, -0.42, 0.0)),
    ("Bip001 L Foot", "Bip001 L Calf", (0.0, -0.405, 0.0)),
    ("Bip001 R Thigh", "Bip001", (0.095, -0.04, 0.0)),
    ("Bip001 R Calf", "Bip001 R Thigh", (0.0, -0.42, 0.0)),
    ("Bip001 R Foot", "Bip001 R Calf", (0.0, -0.405, 0.0)),
]
BONE_INDEX = {b[0]: i for i, b in enumerate(BONES)}
PARENT = [BONE_INDEX[b[1]] if b[1] else -1 for b in BONES]
REST_T = [b[2] for b in BONES]
REST_ROOT = REST_T[0]


def bind_positions():
    out = []
    for i, t in enumerate(REST_T):
        out.append(t if PARENT[i] < 0 else add(out[PARENT[i]], t))
    return out


BIND = bind_positions()


def bone(short):
    """'R Thigh' -> index of 'Bip001 R Thigh'; '' or 'root' -> Bip001."""
    return BONE_INDEX["Bip001" if short in ("", "root") else "Bip001 " + short]


# ----------------------------------------------------------------------------------------
# Mesh building: triangles with per-corner position, uv, bone influences and colour; normals
# are smoothed inside a part below a crease angle, then equal corners are welded.


class Mesh:
    def __init__(self, materials):
        self.materials = list(materials)
        self.faces = []  # (material, group, corners); corner = (pos, uv, influences, colour)
        self.group = 0

    def new_group(self):
        self.group += 1
        return self.group

    def tri(self, material, a, b, c, hint=None):
        n = cross(sub(b[0], a[0]), sub(c[0], a[0]))
        if length(n) < 1e-10:
            return  # degenerate: nothing to draw
        if hint is not None and dot(n, hint) < 0:
            b, c = c, b
        assert material in self.materials, material
        self.faces.append((material, self.group, (a, b, c)))

    def quad(self, material, a, b, c, d, hint=None):
        """a, b, c, d around the quad; front by hint (or by a, b, c)."""
        n = cross(sub(b[0], a[0]), sub(c[0], a[0]))
        if hint is not None and dot(n, hint) < 0:
            a, b, c, d = a, d, c, b
        self.tri(material, a, b, c)
        self.tri(material, a, c, d)

    def triangle_count(self):
        return len(self.faces)

    def build(self, crease_degrees=50.0, smooth=True):
        """Welded vertex arrays and per-material triangle lists."""
        key = lambda p: (round(p[0], 5), round(p[1], 5), round(p[2], 5))
        face_n = []
        for _, _, cs in self.faces:
            n = cross(sub(cs[1][0], cs[0][0]), sub(cs[2][0], cs[0][0]))
            face_n.append(n)  # length is twice the area: area-weighted smoothing
        around = {}
        for fi, (_, g, cs) in enumerate(self.faces):
            for c in cs:
                around.setdefault((g, key(c[0])), []).append(fi)
        cos_crease = math.cos(math.radians(crease_degrees))
        verts = []
        index_of = {}
        tris = {m: [] for m in self.materials}
        for fi, (mat, g, cs) in enumerate(self.faces):
            nf = normalize(face_n[fi])
            ids = []
            for c in cs:
                n = (0.0, 0.0, 0.0)
                if smooth:
                    for fj in around[(g, key(c[0]))]:
                        if dot(normalize(face_n[fj]), nf) >= cos_crease:
                            n = add(n, face_n[fj])
                    n = normalize(n)
                else:
                    n = nf
                v = (key(c[0]), (round(n[0], 4), round(n[1], 4), round(n[2], 4)),
                     (round(c[1][0], 4), round(c[1][1], 4)), c[2], c[3])
                if v not in index_of:
                    index_of[v] = len(verts)
                    verts.append(v)
                ids.append(index_of[v])
            tris[mat].append(ids)
        return verts, tris


def corner(p, uv=(0.0, 0.0), infl=((0, 1.0),), colour=None):
    return (p, uv, tuple(infl), colour)


def ring(center, profile, infl, v, axis="y"):
    """A loft ring: profile offsets (2D, in angle order) placed around center.

    axis 'y': profile (x, z); axis 'z': profile (x, y); axis 'x': profile (z, y)."""
    pts = []
    for a, b in profile:
        if axis == "y":
            pts.append(add(center, (a, 0.0, b)))
        elif axis == "z":
            pts.append(add(center, (a, b, 0.0)))
        else:
            pts.append(add(center, (0.0, b, a)))
    return {"c": center, "pts": pts, "infl": tuple(infl), "v": v}


def circle(n, rx, rz=None, phase=0.0, dx=0.0, dz=0.0):
    rz = rx if rz is None else rz
    return [(dx + rx * math.cos(phase + 2 * math.pi * i / n), dz + rz * math.sin(phase + 2 * math.pi * i / n))
            for i in range(n)]


def loft(mesh, rings, material, cap_start=None, cap_end=None):
    """Tube through the rings (all with the same point count). material: a name or a function
    (band, side) -> name, side -1 for caps. cap_start/cap_end close the first/last ring: None
    leaves it open, a number is how far the cap's centre bulges out along the loft."""
    mat = material if callable(material) else (lambda band, side: material)
    n = len(rings[0]["pts"])
    d_all = normalize(sub(rings[-1]["c"], rings[0]["c"]))
    for bi in range(len(rings) - 1):
        r0, r1 = rings[bi], rings[bi + 1]
        step = sub(r1["c"], r0["c"])
        for j in range(n):
            k = (j + 1) % n
            u0, u1 = j / n, (j + 1) / n
            a = corner(r0["pts"][j], (u0, r0["v"]), r0["infl"])
            b = corner(r0["pts"][k], (u1, r0["v"]), r0["infl"])
            c = corner(r1["pts"][k], (u1, r1["v"]), r1["infl"])
            d = corner(r1["pts"][j], (u0, r1["v"]), r1["infl"])
            mid = scale(add(add(a[0], b[0]), add(c[0], d[0])), 0.25)
            if length(step) > 1e-6:
                # Radial: from the loft's axis out through the quad's middle.
                ax = normalize(step)
                rel = sub(mid, r0["c"])
                hint = sub(rel, scale(ax, dot(rel, ax)))
            else:
                # A lip between two rings at one place: faces along the loft when it narrows.
                narrowing = length(sub(r1["pts"][j], r1["c"])) < length(sub(r0["pts"][j], r0["c"]))
                hint = d_all if narrowing else scale(d_all, -1)
            mesh.quad(mat(bi, j), a, b, c, d, hint)
    for lift, r, out in ((cap_start, rings[0], scale(d_all, -1)), (cap_end, rings[-1], d_all)):
        if lift is None:
            continue
        centre = corner(add(r["c"], scale(out, lift)), (0.5, 0.5), r["infl"])
        m = mat(-1 if r is rings[0] else len(rings) - 1, -1)
        disc = lambda i: (0.5 + 0.5 * math.cos(2 * math.pi * i / n), 0.5 + 0.5 * math.sin(2 * math.pi * i / n))
        for j in range(n):
            k = (j + 1) % n
            mesh.tri(m, centre, corner(r["pts"][j], disc(j), r["infl"]), corner(r["pts"][k], disc(k), r["infl"]), out)


# ----------------------------------------------------------------------------------------
# The humanoid

HUMANOID_MATERIALS = ["shirt", "shorts", "socks", "skin", "hair", "boots", "number"]


def w(*pairs):
    """Influences from (short bone name, weight) pairs."""
    return tuple((bone(n), wt) for n, wt in pairs)


def torso_profile(rx, zf, zb, bxf, bxb):
    """Octagon with flat front and back panels (the back one carries the shirt number)."""
    sf, sb = 0.45 * zf, 0.45 * zb
    return [(rx, -sb), (rx, sf), (bxf, zf), (-bxf, zf), (-rx, sf), (-rx, -sb), (-bxb, -zb), (bxb, -zb)]


def hex_flat(rx, ry):
    """Hexagon with a flat bottom and top (boot sections)."""
    return [(rx, 0.0), (0.5 * rx, ry), (-0.5 * rx, ry), (-rx, 0.0), (-0.5 * rx, -ry), (0.5 * rx, -ry)]


NUMBER_PATCH = {"x": 0.085, "y0": 1.14, "y1": 1.36, "z": -0.123}


def build_humanoid():
    m = Mesh(HUMANOID_MATERIALS)

    # Torso from the shorts up to the shoulders, lofted downward. Rings at 1.12, 1.25 and
    # 1.38 share one flat back panel so the number patch lies on it.
    m.new_group()
    S, S1, P = "Spine", "Spine1", "root"
    rings = [
        ring((0, 1.47, -0.005), torso_profile(0.10, 0.06, 0.06, 0.05, 0.05), w((S1, 1)), 1.0),
        ring((0, 1.43, 0), torso_profile(0.185, 0.095, 0.10, 0.09, 0.10), w((S1, 1)), 0.92),
        ring((0, 1.38, 0), torso_profile(0.175, 0.115, 0.115, 0.10, 0.11), w((S1, 1)), 0.84),
        ring((0, 1.25, 0), torso_profile(0.16, 0.12, 0.115, 0.10, 0.11), w((S, 0.5), (S1, 0.5)), 0.66),
        ring((0, 1.12, 0), torso_profile(0.148, 0.105, 0.115, 0.09, 0.11), w((S, 1)), 0.48),
        ring((0, 1.02, 0), torso_profile(0.145, 0.10, 0.10, 0.085, 0.085), w((P, 0.5), (S, 0.5)), 0.34),
        ring((0, 0.95, 0), torso_profile(0.16, 0.105, 0.105, 0.09, 0.09), w((P, 1)), 0.22),
        ring((0, 0.86, 0), torso_profile(0.155, 0.095, 0.10, 0.08, 0.08), w((P, 1)), 0.05),
    ]
    loft(m, rings, lambda band, side: "shorts" if band >= 5 else "shirt", cap_start=0, cap_end=0.02)

    # Shirt number: a patch just off the flat back, two rows so it bends with the spine.
    # Seen from behind, u runs left to right (+x to -x) and v bottom to top.
    np_ = NUMBER_PATCH
    rows = [(np_["y0"], w((S, 0.923), (S1, 0.077))), (1.25, w((S, 0.5), (S1, 0.5))),
            (np_["y1"], w((S, 0.077), (S1, 0.923)))]
    for (ya, ia), (yb, ib) in zip(rows, rows[1:]):
        va, vb = (ya - np_["y0"]) / (np_["y1"] - np_["y0"]), (yb - np_["y0"]) / (np_["y1"] - np_["y0"])
        x, z = np_["x"], np_["z"]
        m.new_group()
        m.quad("number", corner((x, ya, z), (0, va), ia), corner((-x, ya, z), (1, va), ia),
               corner((-x, yb, z), (1, vb), ib), corner((x, yb, z), (0, vb), ib), hint=(0, 0, -1))

    # Neck.
    m.new_group()
    loft(m, [ring((0, 1.61, 0.005), circle(6, 0.048), w(("Head", 1)), 1),
             ring((0, 1.52, 0.0), circle(6, 0.052), w(("Neck", 1)), 0.5),
             ring((0, 1.43, -0.005), circle(6, 0.056), w(("Neck", 0.5), (S1, 0.5)), 0)], "skin")

    # Head: skin with the hair over the crown and the back.
    m.new_group()
    hr = [
        (1.815, 0.040, 0.048, -0.010),
        (1.79, 0.072, 0.088, -0.005),
        (1.745, 0.088, 0.104, 0.0),
        (1.68, 0.087, 0.103, 0.008),
        (1.62, 0.072, 0.090, 0.018),
        (1.575, 0.048, 0.060, 0.028),
    ]
    head_rings = [ring((0, y, dz), circle(8, rx, rz, phase=math.pi / 8), w(("Head", 1)), 1 - i / 5)
                  for i, (y, rx, rz, dz) in enumerate(hr)]

    def head_mat(band, side):
        if side < 0:
            return "hair" if band < 0 else "skin"
        ang = math.degrees(math.pi / 8 + 2 * math.pi * (side + 0.5) / 8) % 360  # 90 is the face
        facing_front = abs(ang - 90) < 50
        facing_back = abs(ang - 270) < 70
        if band <= 1:
            return "hair"
        if band == 2:
            return "skin" if facing_front else "hair"
        if band == 3:
            return "hair" if facing_back else "skin"
        return "skin"

    loft(m, head_rings, head_mat, cap_start=0.01, cap_end=0)
    # Nose: a small wedge on the face.
    m.new_group()
    zf = 0.102  # the flat front of the face at nose height
    tip = corner((0, 1.66, zf + 0.022), (0.5, 0.5), w(("Head", 1)))
    top = corner((0, 1.695, zf - 0.004), (0.5, 1), w(("Head", 1)))
    lft = corner((-0.017, 1.652, zf - 0.004), (0, 0), w(("Head", 1)))
    rgt = corner((0.017, 1.652, zf - 0.004), (1, 0), w(("Head", 1)))
    for a, b in ((top, rgt), (lft, top), (rgt, lft)):
        c = scale(add(add(a[0], b[0]), tip[0]), 1 / 3)
        m.tri("skin", tip, a, b, sub(c, (0, 1.665, zf - 0.02)))

    for side, sx in (("L", -1), ("R", 1)):
        ua, fa, hd = side + " UpperArm", side + " Forearm", side + " Hand"
        x = 0.20 * sx
        # Arm: short sleeve, then skin to the wrist.
        m.new_group()
        arm = [
            ring((x, 1.475, 0), circle(6, 0.044), w((ua, 1)), 1.0),
            ring((x, 1.42, 0), circle(6, 0.056), w((ua, 1)), 0.85),
            ring((x, 1.265, 0), circle(6, 0.054), w((ua, 1)), 0.6),
            ring((x, 1.265, 0), circle(6, 0.041), w((ua, 1)), 0.6),
            ring((x, 1.14, 0), circle(6, 0.037), w((ua, 0.5), (fa, 0.5)), 0.4),
            ring((x, 1.03, 0.0), circle(6, 0.036), w((fa, 1)), 0.2),
            ring((x, 0.915, 0), circle(6, 0.027, 0.03), w((fa, 0.7), (hd, 0.3)), 0.0),
        ]
        loft(m, arm, lambda band, s: "shirt" if band <= 1 else "skin", cap_start=0.015, cap_end=0)
        # Hand: a flat mitten, palm toward the body.
        m.new_group()
        sq = math.sqrt(2)
        hand = [
            ring((x, 0.905, 0), circle(4, 0.024 * sq, 0.038 * sq, math.pi / 4), w((hd, 1)), 1.0),
            ring((x + 0.004 * sx, 0.82, 0.004), circle(4, 0.026 * sq, 0.048 * sq, math.pi / 4), w((hd, 1)), 0.5),
            ring((x + 0.002 * sx, 0.73, 0.008), circle(4, 0.016 * sq, 0.038 * sq, math.pi / 4), w((hd, 1)), 0.0),
        ]
        loft(m, hand, "skin", cap_start=0, cap_end=0.012)

        th, cf, ft = side + " Thigh", side + " Calf", side + " Foot"
        x = 0.095 * sx
        # Leg: shorts, skin over the knee, sock from below the knee into the boot.
        m.new_group()
        leg = [
            ring((x, 0.95, 0), circle(8, 0.080, phase=math.pi / 8), w((th, 1)), 1.0),
            ring((x, 0.88, 0), circle(8, 0.088, phase=math.pi / 8), w((th, 1)), 0.92),
            ring((x, 0.74, 0.005), circle(8, 0.083, phase=math.pi / 8), w((th, 1)), 0.78),
            ring((x, 0.74, 0.005), circle(8, 0.067, phase=math.pi / 8), w((th, 1)), 0.78),
            ring((x, 0.60, 0.008), circle(8, 0.058, phase=math.pi / 8), w((th, 1)), 0.62),
            ring((x, 0.49, 0.01), circle(8, 0.051, phase=math.pi / 8), w((th, 0.5), (cf, 0.5)), 0.5),
            ring((x, 0.44, 0.0), circle(8, 0.050, phase=math.pi / 8), w((cf, 1)), 0.44),
            ring((x, 0.44, 0.0), circle(8, 0.058, phase=math.pi / 8), w((cf, 1)), 0.44),
            ring((x, 0.33, -0.008), circle(8, 0.057, phase=math.pi / 8), w((cf, 1)), 0.32),
            ring((x, 0.17, 0.0), circle(8, 0.040, phase=math.pi / 8), w((cf, 1)), 0.16),
            ring((x, 0.085, 0.0), circle(8, 0.037, phase=math.pi / 8), w((cf, 0.5), (ft, 0.5)), 0.06),
        ]
        loft(m, leg, lambda band, s: "shorts" if band <= 1 else ("skin" if band <= 5 else "socks"),
             cap_start=0, cap_end=None)
        # Boot: lofted heel to toe along +z, sole flat on y = 0.
        m.new_group()
        boot = [(-0.075, 0.060, 0.043, 0.060), (-0.035, 0.066, 0.050, 0.066), (0.06, 0.046, 0.052, 0.046),
                (0.15, 0.036, 0.047, 0.036), (0.195, 0.029, 0.034, 0.029)]
        br = [ring((x, cy, z), hex_flat(rx, ry), w((ft, 1)), i / 4, axis="z") for i, (z, cy, rx, ry) in enumerate(boot)]
        loft(m, br, "boots", cap_start=0.004, cap_end=0.008)
    return m


# ----------------------------------------------------------------------------------------
# Ball: a truncated icosahedron (12 dark pentagons, 20 light hexagons) blown up to a sphere.

BALL_RADIUS = 0.11
BALL_LIGHT = (0.95, 0.95, 0.93, 1.0)
BALL_DARK = (0.08, 0.08, 0.09, 1.0)


def icosahedron():
    t = (1 + math.sqrt(5)) / 2
    v = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
         (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    v = [normalize(p) for p in v]
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
         (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
         (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    return v, f


def build_ball(subdivide=1):
    m = Mesh(["panel_light", "panel_dark"])
    v, faces = icosahedron()
    third = lambda a, b: lerp3(v[a], v[b], 1 / 3)
    polys = []
    for i in range(12):
        # Pentagon around vertex i: the near thirds of its edges, in order around it.
        nbrs = []
        for f in faces:
            if i in f:
                k = f.index(i)
                nbrs.append((f[(k + 1) % 3], f[(k + 2) % 3]))
        order = [nbrs[0][0]]
        while len(order) < 5:
            order.append(next(b for a, b in nbrs if a == order[-1]))
        polys.append(("panel_dark", BALL_DARK, [third(i, j) for j in order]))
    for a, b, c in faces:
        polys.append(("panel_light", BALL_LIGHT,
                      [third(a, b), third(b, a), third(b, c), third(c, b), third(c, a), third(a, c)]))
    sphere = lambda p: scale(normalize(p), BALL_RADIUS)
    for mat, col, pts in polys:
        m.new_group()
        centre = normalize(tuple(sum(p[k] for p in pts) for k in range(3)))
        tris = [(centre, pts[j], pts[(j + 1) % len(pts)]) for j in range(len(pts))]
        for _ in range(subdivide):
            nxt = []
            for a, b, c in tris:
                ab, bc, ca = normalize(lerp3(a, b, 0.5)), normalize(lerp3(b, c, 0.5)), normalize(lerp3(c, a, 0.5))
                nxt += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
            tris = nxt
        for a, b, c in tris:
            pa, pb, pc = sphere(a), sphere(b), sphere(c)
            cen = scale(add(add(pa, pb), pc), 1 / 3)
            m.tri(mat, corner(pa, infl=(), colour=col), corner(pb, infl=(), colour=col),
                  corner(pc, infl=(), colour=col), cen)
    return m


# ----------------------------------------------------------------------------------------
# Goal: mouth 3 m wide (between the posts' inner faces) and 2 m high (under the crossbar) at
# z = 0, net 1.2 m deep toward -z.

GOAL = {"width": 3.0, "height": 2.0, "depth": 1.2, "post": 0.05, "support": 0.02, "strand": 0.012, "cell": 0.15}


def bar(m, material, a, b, r, sides, caps=False):
    d = normalize(sub(b, a))
    up = (0, 1, 0) if abs(d[1]) < 0.9 else (1, 0, 0)
    e1 = normalize(cross(up, d))
    e2 = cross(d, e1)
    def rg(c, v):
        pts = [add(c, add(scale(e1, r * math.cos(2 * math.pi * i / sides + math.pi / sides)),
                          scale(e2, r * math.sin(2 * math.pi * i / sides + math.pi / sides)))) for i in range(sides)]
        return {"c": c, "pts": pts, "infl": (), "v": v}
    m.new_group()
    loft(m, [rg(a, 0), rg(b, 1)], material, cap_start=0 if caps else None, cap_end=0 if caps else None)


def strand(m, a, b, normal, width):
    """A thin strip from a to b lying in the net's plane, drawn from both sides."""
    d = normalize(sub(b, a))
    side = scale(normalize(cross(normal, d)), width / 2)
    m.new_group()
    pts = [sub(a, side), add(a, side), add(b, side), sub(b, side)]
    cs = [corner(p, (0, 0), ()) for p in pts]
    m.quad("net", *cs, hint=normal)
    m.quad("net", *cs, hint=scale(normal, -1))


def build_goal():
    g = GOAL
    m = Mesh(["frame", "net", "support"])
    hw, h, dp, r = g["width"] / 2, g["height"], g["depth"], g["post"]
    px = hw + r
    for sx in (-1, 1):
        bar(m, "frame", (sx * px, 0, 0), (sx * px, h + r, 0), r, 8)
    bar(m, "frame", (-(px + r), h + r, 0), (px + r, h + r, 0), r, 8, caps=True)
    s = g["support"]
    for sx in (-1, 1):
        bar(m, "support", (sx * px, 0, -dp), (sx * px, h, -dp), s, 6)
        bar(m, "support", (sx * px, h, -dp), (sx * px, h, 0), s, 6)
        bar(m, "support", (sx * px, s, 0), (sx * px, s, -dp), s, 6)
    bar(m, "support", (-px, h, -dp), (px, h, -dp), s, 6)
    bar(m, "support", (-px, s, -dp), (px, s, -dp), s, 6)
    wdt = g["strand"]
    nx, ny, nz = round(g["width"] / g["cell"]), round(h / g["cell"]), round(dp / g["cell"])
    nb = hw + 0.01  # the net hangs just inside the posts
    # Back panel, z = -depth.
    for i in range(nx + 1):
        x = -nb + 2 * nb * i / nx
        strand(m, (x, 0, -dp), (x, h, -dp), (0, 0, 1), wdt)
    # Strands along the ground and the top sit inside the frame, not half under the grass.
    rows = [min(max(h * j / ny, wdt / 2), h - wdt / 2) for j in range(ny + 1)]
    for y in rows:
        strand(m, (-nb, y, -dp + 0.002), (nb, y, -dp + 0.002), (0, 0, 1), wdt)
    # Roof, y = height.
    for i in range(nx + 1):
        x = -nb + 2 * nb * i / nx
        strand(m, (x, h, 0), (x, h, -dp), (0, -1, 0), wdt)
    for k in range(nz + 1):
        z = -dp * k / nz
        strand(m, (-nb, h - 0.002, z), (nb, h - 0.002, z), (0, -1, 0), wdt)
    # Sides, x = +-width/2.
    for sx in (-1, 1):
        for k in range(nz + 1):
            z = -dp * k / nz
            strand(m, (sx * nb, 0, z), (sx * nb, h, z), (-sx, 0, 0), wdt)
        for y in rows:
            strand(m, (sx * (nb - 0.002), y, 0), (sx * (nb - 0.002), y, -dp), (-sx, 0, 0), wdt)
    return m


# ----------------------------------------------------------------------------------------
# Model files


def rnd(v, digits):
    r = round(v, digits)
    if r == 0:
        return 0  # no "-0.0"
    return int(r) if r == int(r) else r


def model_json(name, mesh, bones):
    verts, tris = mesh.build()
    has_infl = any(v[3] for v in verts)
    has_colour = any(v[4] for v in verts)
    out = {"format": "fb-model", "version": 1, "name": name, "vertexCount": len(verts)}
    out["bones"] = [{"name": b[0], "parent": PARENT[i], "t": [rnd(c, 5) for c in b[2]], "r": [0, 0, 0, 1]}
                    for i, b in enumerate(bones)] if bones else []
    out["positions"] = [rnd(c, 5) for v in verts for c in v[0]]
    out["normals"] = [rnd(c, 4) for v in verts for c in v[1]]
    if any(v[2] != (0, 0) for v in verts):
        out["uvs"] = [rnd(c, 4) for v in verts for c in v[2]]
    if has_infl:
        joints, weights = [], []
        for v in verts:
            infl = sorted(v[3], key=lambda p: -p[1])[:4]
            total = sum(p[1] for p in infl)
            infl = [(b, wt / total) for b, wt in infl] + [(0, 0.0)] * (4 - len(infl))
            joints += [b for b, _ in infl]
            weights += [rnd(wt, 4) for _, wt in infl]
        out["joints"], out["weights"] = joints, weights
    if has_colour:
        out["colors"] = [rnd(c, 3) for v in verts for c in (v[4] or (1, 1, 1, 1))]
    out["submeshes"] = [{"material": mat, "indices": [i for t in tris[mat] for i in t]}
                        for mat in mesh.materials if tris[mat]]
    return out


def dump(obj):
    """One line per top-level key and per element of the lists of objects; big arrays stay on
    one line each."""
    c = lambda v: json.dumps(v, separators=(",", ":"))
    lines = []
    for k, v in obj.items():
        if isinstance(v, list) and v and isinstance(v[0], dict):
            inner = ",\n".join("  " + c(e) for e in v)
            lines.append(" %s:[\n%s]" % (c(k), inner))
        else:
            lines.append(" %s:%s" % (c(k), c(v)))
    return "{\n" + ",\n".join(lines) + "\n}\n"


# ----------------------------------------------------------------------------------------
# Posing: forward kinematics and linear-blend skinning of the humanoid, used to ground poses
# and to aim hands (a small numeric solver).


def forward(local_rot, root_pos):
    """World (rotation, position) per bone from local rotations and the root's position."""
    wr, wp = [None] * len(BONES), [None] * len(BONES)
    for i in range(len(BONES)):
        p = PARENT[i]
        if p < 0:
            wr[i], wp[i] = local_rot[i], root_pos
        else:
            wr[i] = qmul(wr[p], local_rot[i])
            wp[i] = add(wp[p], qrot(wr[p], REST_T[i]))
    return wr, wp


class Skin:
    """The humanoid's distinct skinned points, to find a pose's lowest one."""

    def __init__(self, mesh):
        verts, _ = mesh.build()
        self.points = list(dict.fromkeys((v[0], v[3]) for v in verts))

    def lowest(self, wr, wp):
        mats = [qmat(q) for q in wr]
        low = 1e9
        for p, infl in self.points:
            y = 0.0
            for b, wt in infl:
                rel = sub(p, BIND[b])
                m = mats[b]
                y += wt * (m[1][0] * rel[0] + m[1][1] * rel[1] + m[1][2] * rel[2] + wp[b][1])
            low = min(low, y)
        return low


def point_on(wr, wp, bone_index, offset):
    """World position of a point given in a bone's bind-space offset from the bone."""
    return add(wp[bone_index], qrot(wr[bone_index], offset))


# Palm centre relative to the hand bone (bind space): where reach() puts a hand.
PALM = (0.0, -0.09, 0.0)


# ----------------------------------------------------------------------------------------
# Authoring: a pose is {channel: value}. Bone channels are short names ('R Thigh') holding
# Euler degrees (x, y, z); 'move' is the root's offset (dx, air, dz): dx and dz move it on the
# ground, air lifts it above where the grounding puts it. Signs, for this rig:
#   x: + bends a bone forward of its parent's 'down' for the spine and head (lean, nod), and
#      swings a hanging limb backward (thigh back, knee bend on the calf, toes down on the
#      foot; arm back); - lifts a limb forward (knee up, arm forward, elbow bend).
#   z: + swings toward +x (the right): right limbs out, left limbs in; the trunk leans left.
#   y: + turns toward +x (the right).

CHANNELS = [b[0][7:] if b[0] != "Bip001" else "root" for b in BONES]


def mirror_pose(pose):
    """Left and right swapped: x stays, y and z change sign, sideways moves flip."""
    out = {}
    for ch, v in pose.items():
        if ch == "move":
            out[ch] = (-v[0], v[1], v[2])
            continue
        if ch == "roll":
            out[ch] = (-v[0], v[1], v[2])
            continue
        name = ch
        if ch.startswith("L "):
            name = "R " + ch[2:]
        elif ch.startswith("R "):
            name = "L " + ch[2:]
        out[name] = (v[0], -v[1], -v[2])
    return out


def mono_slopes(ts, vs, periodic, period):
    """Fritsch-Carlson tangents: smooth through the keys without overshooting them."""
    if periodic:
        ext_t = [ts[-2] - period] + ts + [ts[1] + period]
        ext_v = [vs[-2]] + vs + [vs[1]]
    else:
        ext_t, ext_v = ts, vs
    d = [(ext_v[i + 1] - ext_v[i]) / (ext_t[i + 1] - ext_t[i]) for i in range(len(ext_t) - 1)]
    m = []
    for i in range(len(ext_t)):
        if i == 0 or i == len(ext_t) - 1:
            m.append(0.0 if not periodic else (d[0] if i == 0 else d[-1]))
            continue
        a, b = d[i - 1], d[i]
        if a * b <= 0:
            m.append(0.0)
        else:
            wa = 2 * (ext_t[i + 1] - ext_t[i]) + (ext_t[i] - ext_t[i - 1])
            wb = (ext_t[i + 1] - ext_t[i]) + 2 * (ext_t[i] - ext_t[i - 1])
            m.append((wa + wb) / (wa / a + wb / b))
    return m[1:-1] if periodic else m


def hermite(ts, vs, ms, t):
    if t <= ts[0]:
        return vs[0]
    if t >= ts[-1]:
        return vs[-1]
    i = max(k for k in range(len(ts) - 1) if ts[k] <= t)
    h = ts[i + 1] - ts[i]
    s = (t - ts[i]) / h
    h00, h10 = 2 * s ** 3 - 3 * s ** 2 + 1, s ** 3 - 2 * s ** 2 + s
    h01, h11 = -2 * s ** 3 + 3 * s ** 2, s ** 3 - s ** 2
    return h00 * vs[i] + h10 * h * ms[i] + h01 * vs[i + 1] + h11 * h * ms[i + 1]


class Keyed:
    """Poses at authored times, each key changing only the channels it names (the others
    carry on from the key before). Interpolated smoothly per number. A periodic clip's last
    key is its first key again, at the clip's end."""

    def __init__(self, duration, keys, periodic=False, base=None):
        self.duration = duration
        self.periodic = periodic
        every = set()
        for _, pose in keys:
            every.update(pose)
        cur = {ch: (0.0, 0.0, 0.0) for ch in every}
        cur.update(base or {})
        filled = []
        for t, pose in keys:
            cur = dict(cur)
            cur.update(pose)
            filled.append((t, cur))
        if periodic:
            assert filled[0][0] == 0
            filled.append((duration, filled[0][1]))
        channels = set()
        for _, p in filled:
            channels.update(p)
        self.curves = {}
        for ch in channels:
            pts = [(t, p[ch]) for t, p in filled if ch in p]
            ts = [t for t, _ in pts]
            dims = len(pts[0][1])
            curves = []
            for k in range(dims):
                vs = [v[k] for _, v in pts]
                if len(ts) == 1:
                    curves.append((ts, vs, [0.0]))
                else:
                    curves.append((ts, vs, mono_slopes(ts, vs, periodic and ts[0] == 0 and ts[-1] == duration,
                                                      duration)))
            self.curves[ch] = curves

    def __call__(self, t):
        return {ch: tuple(hermite(ts, vs, ms, t) for ts, vs, ms in cs) for ch, cs in self.curves.items()}


def bump(p, centre, sharp):
    """A periodic bump of height 1 at phase centre, narrower for larger sharp."""
    return ((1 + math.cos(p - centre)) / 2) ** sharp


def feet_flat(pose, side, extra=0.0):
    """Foot pitch that cancels root, thigh and knee pitch (sole level with the ground)."""
    total = pose.get("root", (0, 0, 0))[0] + pose.get(side + " Thigh", (0, 0, 0))[0] + pose.get(side + " Calf",
                                                                                                (0, 0, 0))[0]
    return -total + extra


def pose_rotations(pose):
    """Local rotation per bone. Upper arm angles are authored against the chest; the clavicle
    shrugs as an arm rises past the horizontal and the upper arm takes the rest, so the arm
    points where authored with its shoulder lifted."""
    rots = [qeuler(pose.get(ch, (0.0, 0.0, 0.0))) for ch in CHANNELS]
    # 'roll' tips the whole body about the forward axis after the root's own turn (a slide
    # onto a hip), where the root's z is applied before its pitch.
    rots[0] = qmul(qaxis((0.0, 0.0, 1.0), pose.get("roll", (0.0, 0.0, 0.0))[0]), rots[0])
    for sd, sgn in (("L", -1), ("R", 1)):
        ua = bone(sd + " UpperArm")
        cl = bone(sd + " Clavicle")
        down = qrot(rots[ua], (0.0, -1.0, 0.0))
        rise = math.degrees(math.acos(max(-1.0, min(1.0, -down[1]))))
        shrug = qmul(qeuler((0.0, 0.0, sgn * 0.3 * max(0.0, rise - 80.0))), rots[cl])
        rots[ua] = qmul(qconj(shrug), rots[ua])
        rots[cl] = shrug
    return rots


def grounded(pose, skin):
    """World (rotations, positions) with the root lifted so the lowest vertex is at air."""
    rots = pose_rotations(pose)
    mv = pose.get("move", (0.0, 0.0, 0.0))
    root = (REST_ROOT[0] + mv[0], REST_ROOT[1], REST_ROOT[2] + mv[2])
    wr, wp = forward(rots, root)
    low = skin.lowest(wr, wp)
    root = (root[0], root[1] - low + mv[1], root[2])
    wr, wp = forward(rots, root)
    return rots, root, wr, wp


def reach(pose, skin, side, target, grip=PALM):
    """Turns one arm's shoulder (x, y, z) and elbow (x) so its palm point lands on target, a
    world point (with the pose grounded as it stands) or (bone short name, offset in that
    bone's frame). Returns the updated pose."""
    pose = dict(pose)
    ua, fa = side + " UpperArm", side + " Forearm"
    _, _, wr0, wp0 = grounded(pose, skin)
    ground_root = wp0[0]
    if isinstance(target[0], str):
        target = point_on(wr0, wp0, bone(target[0]), target[1])

    def err(vals):
        p = dict(pose)
        p[ua] = (vals[0], vals[1], vals[2])
        p[fa] = (min(0.0, vals[3]), 0.0, 0.0)
        rots = pose_rotations(p)
        wr, wp = forward(rots, ground_root)
        hand = point_on(wr, wp, bone(side + " Hand"), grip)
        d = sub(hand, target)
        # A little pull toward the starting angles keeps the solution natural.
        reg = sum((vals[i] - start[i]) ** 2 for i in range(4)) * 1e-7
        return dot(d, d) + reg

    u = pose.get(ua, (0.0, 0.0, 0.0))
    start = [u[0], u[1], u[2], pose.get(fa, (0.0, 0.0, 0.0))[0]]
    vals = list(start)
    best = err(vals)
    step = 20.0
    while step > 0.05:
        improved = False
        for i in range(4):
            for s in (step, -step):
                trial = list(vals)
                trial[i] += s
                if i == 3:
                    trial[3] = max(-140.0, min(0.0, trial[3]))
                e = err(trial)
                if e < best:
                    best, vals, improved = e, trial, True
        if not improved:
            step *= 0.5
    pose[ua] = (vals[0], vals[1], vals[2])
    pose[fa] = (min(0.0, vals[3]), 0.0, 0.0)
    return pose


# ----------------------------------------------------------------------------------------
# The clips. Each is authored over its own reference duration; the sampler stretches it onto
# the prefab's length, keeping the marked moment (ball contact, release, catch) on the
# event's time.

TAU = 2 * math.pi
_SKIN = None


def skin():
    global _SKIN
    if _SKIN is None:
        _SKIN = Skin(build_humanoid())
    return _SKIN


def standing():
    return {"L UpperArm": (0, 0, -6), "R UpperArm": (0, 0, 6), "L Forearm": (-10, 0, 0), "R Forearm": (-10, 0, 0)}


def crouch(pose, thigh, calf, root_x=None, sides=("L", "R"), toe=0.0):
    """Knees bent with the soles level: thigh and calf pitch per side, foot cancelling them."""
    pose = dict(pose)
    if root_x is not None:
        rr = pose.get("root", (0, 0, 0))
        pose["root"] = (root_x, rr[1], rr[2])
    for sd in sides:
        th = pose.get(sd + " Thigh", (0, 0, 0))
        pose[sd + " Thigh"] = (thigh, th[1], th[2])
        pose[sd + " Calf"] = (calf, 0, 0)
        ft = pose.get(sd + " Foot", (0, 0, 0))
        pose[sd + " Foot"] = (feet_flat(pose, sd, toe), ft[1], ft[2])
    return pose


def sway(pose, dx, leg=0.83):
    """Hips shifted sideways by dx over feet that stay put: legs lean, soles stay level."""
    pose = dict(pose)
    tilt = -math.degrees(math.asin(max(-0.5, min(0.5, dx / leg))))
    mv = pose.get("move", (0, 0, 0))
    pose["move"] = (mv[0] + dx, mv[1], mv[2])
    for sd in ("L", "R"):
        th = pose.get(sd + " Thigh", (0, 0, 0))
        ft = pose.get(sd + " Foot", (0, 0, 0))
        pose[sd + " Thigh"] = (th[0], th[1], th[2] + tilt)
        pose[sd + " Foot"] = (ft[0], ft[1], ft[2] - tilt)
    return pose


def rest_clip(ref):
    def f(u):
        p = TAU * u / ref
        pose = standing()
        pose.update({
            "Spine": (2 + 1.2 * math.sin(p), 0, 0),
            "Spine1": (0.8 * math.sin(p), 1.5 * math.sin(p + 0.6), 0),
            "Head": (-2 + 1.5 * math.sin(2 * p), 7 * math.sin(p + 0.6), 0),
            "L UpperArm": (2 * math.sin(p + 0.4), 0, -7 - 1.2 * math.sin(p)),
            "R UpperArm": (2 * math.sin(p + 0.9), 0, 7 + 1.2 * math.sin(p)),
            "L Forearm": (-12 - 2 * math.sin(p), 0, 0),
            "R Forearm": (-12 + 2 * math.sin(p), 0, 0),
            "L Thigh": (0, -3, -2), "R Thigh": (0, 3, 2), "L Foot": (0, 3, 2), "R Foot": (0, -3, -2),
        })
        return sway(pose, 0.014 * math.sin(p))
    return f


def rest_tired_clip(ref):
    def f(u):
        p = TAU * u / ref
        b = math.sin(2 * p)  # two heavy breaths a cycle
        pose = {"Spine": (16 + 3 * b, 0, 0), "Spine1": (9 + 2.5 * b, 0, 0), "Head": (-14 + 3 * b, 4 * math.sin(p), 0)}
        lean = 4 + 16 + 9
        pose["L UpperArm"] = (-0.8 * lean, 0, -10 - 3 * b)
        pose["R UpperArm"] = (-0.8 * lean, 0, 10 + 3 * b)
        pose["L Forearm"] = (-18, 0, 0)
        pose["R Forearm"] = (-18, 0, 0)
        pose["L Thigh"] = (0, -4, -3)
        pose["R Thigh"] = (0, 4, 3)
        pose["L Foot"] = (0, 4, 3)
        pose["R Foot"] = (0, -4, -3)
        pose = crouch(pose, -14 - 2 * b, 22 + 3 * b, root_x=4)
        return sway(pose, 0.01 * math.sin(p))
    return f


def walk_clip(ref):
    def f(u):
        p = TAU * u / ref
        pose = {}
        for sd, ph in (("R", p), ("L", p + math.pi)):
            hip = 2 + 21 * math.cos(ph - 0.15)
            knee = 5 + 10 * bump(ph, 0.6, 4) + 55 * bump(ph, 4.55, 3)
            thigh = -hip
            foot = -(thigh + knee) + 16 * bump(ph, 3.5, 6) - 8 * bump(ph, 0.0, 8)
            pose[sd + " Thigh"] = (thigh, 0, 0)
            pose[sd + " Calf"] = (knee, 0, 0)
            pose[sd + " Foot"] = (foot, 0, 0)
            # Arms swing against the leg of their side.
            arm = 15 * math.cos(ph - 0.15)
            pose[sd + " UpperArm"] = (arm, 0, 7 if sd == "R" else -7)
            pose[sd + " Forearm"] = (-(14 + 12 * (1 - math.cos(ph - 0.15)) / 2), 0, 0)
        roll = 2.5 * math.sin(p)
        pose["root"] = (0, -5 * math.cos(p - 0.15), roll)
        pose["Spine"] = (3, 0, -roll)
        pose["Spine1"] = (0, 8 * math.cos(p - 0.15), 0)
        pose["Head"] = (-2, -3 * math.cos(p - 0.15), 0)
        for sd in ("L", "R"):
            th = pose[sd + " Thigh"]
            pose[sd + " Thigh"] = (th[0], th[1], -roll)
        return sway(pose, 0.02 * math.sin(p))
    return f


def run_clip(ref, lean=6.0, arm_out=12.0, arm_swing=38.0, hip_amp=40.0, knee_lift=100.0, air=0.035, elbow=80.0,
             head=0.0):
    def f(u):
        p = TAU * u / ref
        pose = {}
        for sd, ph in (("R", p), ("L", p + math.pi)):
            c = math.cos(ph - 5.3)
            hip = hip_amp / 3 + hip_amp * c
            knee = 20 + knee_lift * bump(ph, 4.4, 2.5) + 22 * bump(ph, 1.0, 6)
            thigh = -hip
            foot = -0.7 * (thigh + knee + lean) + 25 * bump(ph, 2.4, 6)
            pose[sd + " Thigh"] = (thigh, 0, 0)
            pose[sd + " Calf"] = (knee, 0, 0)
            pose[sd + " Foot"] = (foot, 0, 0)
            # Arms swing against the leg of their side, elbows bent.
            pose[sd + " UpperArm"] = (arm_swing * c - 8, 0, arm_out if sd == "R" else -arm_out)
            pose[sd + " Forearm"] = (-(elbow + 18 * (1 - c) / 2), 0, 0)
        twist = math.cos(p - 5.3)
        pose["root"] = (lean, -9 * twist, 0)
        pose["Spine"] = (6, 0, 0)
        pose["Spine1"] = (2, 13 * twist, 0)
        pose["Head"] = (-(lean + 8) * 0.8 + head, -4 * twist, 0)
        # Flight after each push-off.
        pose["move"] = (0, air * bump(2 * p, 5.6, 3), 0)
        return pose
    return f


def alert_clip(ref):
    def f(u):
        p = TAU * u / ref
        bob = math.sin(2 * p)
        pose = {"L Thigh": (0, -6, -7), "R Thigh": (0, 6, 7), "L Foot": (0, 6, 7), "R Foot": (0, -6, -7)}
        pose = crouch(pose, -24 + 2 * bob, 42 - 4 * bob, root_x=8)
        pose["Spine"] = (10, 6 * math.sin(p), 0)
        pose["Spine1"] = (3, 4 * math.sin(p), 0)
        pose["Head"] = (-15, 8 * math.sin(p), 0)
        pose["L UpperArm"] = (-22, 0, -18 - 2 * bob)
        pose["R UpperArm"] = (-22, 0, 18 + 2 * bob)
        pose["L Forearm"] = (-55, 0, 0)
        pose["R Forearm"] = (-55, 0, 0)
        return sway(pose, 0.055 * math.sin(p), leg=0.78)
    return f


def win_clip(ref):
    up = lambda: {"L UpperArm": (-15, 0, -160), "R UpperArm": (-15, 0, 160), "L Forearm": (-15, 0, 0),
                  "R Forearm": (-15, 0, 0)}
    low = crouch({"Spine": (16, 0, 0), "Spine1": (4, 0, 0), "Head": (-12, 0, 0),
                  "L UpperArm": (-35, 0, -55), "R UpperArm": (-35, 0, 55),
                  "L Forearm": (-75, 0, 0), "R Forearm": (-75, 0, 0), "move": (0, 0, 0)}, -45, 80, root_x=10)
    push = crouch(dict(up(), Spine=(-6, 0, 0), Spine1=(-4, 0, 0), Head=(-20, 0, 0), move=(0, 0.02, 0)),
                  -8, 12, root_x=0, toe=22)
    apex = crouch(dict(up(), Spine=(-8, 0, 0), Spine1=(-4, 0, 0), Head=(-25, 0, 0), move=(0, 0.3, 0)),
                  -28, 50, root_x=2, toe=28)
    fall = crouch(dict(move=(0, 0.08, 0)), -14, 22, root_x=2, toe=18)
    land = crouch(dict(move=(0, 0, 0), Spine=(10, 0, 0)), -38, 62, root_x=8)
    # Second jump: the right fist punches the sky, the left pumps at the side.
    punch = {"R UpperArm": (-10, 0, 172), "R Forearm": (-5, 0, 0), "L UpperArm": (-25, 0, -35),
             "L Forearm": (-110, 0, 0), "Head": (-28, 12, 0)}
    keys = [
        (0.00, low), (0.22, push), (0.40, apex), (0.58, fall), (0.70, land),
        (1.00, dict(low, **{"R UpperArm": (-60, 0, 30), "R Forearm": (-110, 0, 0)})),
        (1.22, dict(push, **punch)), (1.40, dict(apex, **punch)), (1.58, dict(fall, **punch)), (1.70, land),
    ]
    scale_t = ref / 2.0
    return Keyed(ref, [(t * scale_t, k) for t, k in keys], periodic=True, base=standing())


def lose_clip(ref):
    sk = skin()
    keys = []
    for i in range(4):
        u = ref * i / 4
        p = TAU * i / 4
        b = math.sin(2 * p + 0.5)
        pose = crouch({"Spine": (26 + 2 * b, 0, 0), "Spine1": (16 + 1.5 * b, 0, 0),
                       "Head": (24 + 3 * math.sin(p), 11 * math.sin(p), 0),
                       "L Thigh": (0, -5, -4), "R Thigh": (0, 5, 4), "L Foot": (0, 5, 4), "R Foot": (0, -5, -4),
                       "L UpperArm": (-40, 0, -10), "R UpperArm": (-40, 0, 10),
                       "L Forearm": (-20, 0, 0), "R Forearm": (-20, 0, 0)}, -40, 44, root_x=16)
        for sd, sx in (("L", -1), ("R", 1)):
            # Palms on the thighs just above the knees.
            pose = reach(pose, sk, sd, (sd + " Calf", (0.025 * sx, 0.07, 0.05)))
        keys.append((u, pose))
    return Keyed(ref, keys, periodic=True)


def neutral_end(extra=None):
    pose = standing()
    for ch in ("L Thigh", "L Calf", "L Foot", "R Thigh", "R Calf", "R Foot", "Spine", "Spine1", "Head", "root"):
        pose[ch] = (0, 0, 0)
    pose["move"] = (0, 0, 0)
    pose.update(extra or {})
    return pose


def pass_clip(ref=0.8):
    """Side-foot pass with the right foot: the foot turned out, a short swing through."""
    keys = [
        (0.00, standing()),
        (0.15, {"move": (-0.03, 0, 0), "L Thigh": (-10, 0, -3), "L Calf": (18, 0, 0), "L Foot": (-8, 0, 3),
                "R Thigh": (14, 6, 5), "R Calf": (34, 0, 0), "R Foot": (-24, 25, 0),
                "Spine": (8, -4, 0), "Head": (16, 0, 0),
                "L UpperArm": (-15, 0, -25), "R UpperArm": (10, 0, 20)}),
        (0.32, {"R Thigh": (26, 12, 6), "R Calf": (50, 0, 0), "R Foot": (-10, 45, 0),
                "Spine": (8, -8, 0), "L UpperArm": (-20, 0, -42), "L Forearm": (-30, 0, 0),
                "R UpperArm": (16, 0, 30)}),
        (0.50, {"R Thigh": (-34, 15, 4), "R Calf": (12, 0, 0), "R Foot": (-12, 50, 0),
                "Spine": (10, 6, 0), "Head": (22, 0, 0),
                "L UpperArm": (-10, 0, -38), "R UpperArm": (-6, 0, 26)}),
        (0.61, {"R Thigh": (-48, 12, 4), "R Calf": (16, 0, 0), "R Foot": (-8, 40, 0), "Spine": (9, 8, 0)}),
        (0.71, {"move": (-0.01, 0, 0), "R Thigh": (-10, 4, 2), "R Calf": (26, 0, 0), "R Foot": (-18, 10, 0),
                "L Thigh": (-4, 0, -1), "L Calf": (8, 0, 0), "L Foot": (-4, 0, 1),
                "Spine": (5, 2, 0), "Head": (8, 0, 0), "L UpperArm": (-4, 0, -15), "L Forearm": (-14, 0, 0),
                "R UpperArm": (0, 0, 10)}),
        (0.80, neutral_end()),
    ]
    return ref, 0.50, Keyed(ref, keys)


def shoot_clip(ref=1.0):
    """Instep shot: plant, leg cocked, strike through the ball, follow-through to hip height."""
    keys = [
        (0.00, standing()),
        (0.12, {"L Thigh": (-24, 0, 0), "L Calf": (16, 0, 0), "L Foot": (6, 0, 0), "R Thigh": (14, 0, 4),
                "R Calf": (38, 0, 0), "R Foot": (12, 0, 0), "Spine": (6, 0, 0), "Head": (14, 0, 0),
                "L UpperArm": (-20, 0, -25), "R UpperArm": (15, 0, 18)}),
        (0.26, {"L Thigh": (-12, 0, -2), "L Calf": (22, 0, 0), "L Foot": (-10, 0, 2),
                "R Thigh": (38, 0, 6), "R Calf": (86, 0, 0), "R Foot": (35, 0, 0),
                "root": (4, 12, 0), "Spine": (4, -18, 0), "Head": (20, 6, 0),
                "L UpperArm": (-30, 0, -60), "L Forearm": (-30, 0, 0),
                "R UpperArm": (26, 0, 30), "R Forearm": (-25, 0, 0)}),
        # Through the bottom of the swing the knee stays folded and the toes up, so the foot
        # skims the grass instead of digging in; the ankle locks pointed at the ball.
        (0.33, {"R Thigh": (0, 0, 5), "R Calf": (76, 0, 0), "R Foot": (-4, 0, 0)}),
        (0.37, {"R Thigh": (-27, 0, 4), "R Calf": (52, 0, 0), "R Foot": (-14, 0, 0),
                "L Thigh": (-18, 0, -2), "L Calf": (40, 0, 0), "L Foot": (-26, 0, 2)}),
        (0.40, {"L Thigh": (-16, 0, -2), "L Calf": (36, 0, 0), "L Foot": (-24, 0, 2),
                "R Thigh": (-42, 0, 3), "R Calf": (22, 0, 0), "R Foot": (22, 0, 0),
                "root": (4, -6, 0), "Spine": (12, 8, 0), "Head": (22, 0, 0),
                "L UpperArm": (-15, 0, -50), "R UpperArm": (-20, 0, 20)}),
        (0.56, {"L Thigh": (0, 0, -2), "L Calf": (16, 0, 0), "L Foot": (-16, 0, 2),
                "R Thigh": (-68, 0, 0), "R Calf": (18, 0, 0), "R Foot": (30, 0, 0),
                "root": (-4, -8, 0), "Spine": (2, 8, 0), "Head": (12, 0, 0),
                "L UpperArm": (-6, 0, -52), "R UpperArm": (-40, 0, 16)}),
        (0.76, {"L Thigh": (-4, 0, -1), "L Calf": (12, 0, 0), "L Foot": (-8, 0, 1),
                "R Thigh": (-24, 0, 0), "R Calf": (42, 0, 0), "R Foot": (-18, 0, 0),
                "root": (0, -3, 0), "Spine": (4, 3, 0), "Head": (6, 0, 0),
                "L UpperArm": (-4, 0, -24), "L Forearm": (-16, 0, 0), "R UpperArm": (-14, 0, 12),
                "R Forearm": (-16, 0, 0)}),
        (1.00, neutral_end()),
    ]
    return ref, 0.40, Keyed(ref, keys)


def stride(side, lean=8):
    """A running stride with `side`'s leg reaching forward."""
    o = "L" if side == "R" else "R"
    return {side + " Thigh": (-38, 0, 0), side + " Calf": (30, 0, 0), side + " Foot": (-4, 0, 0),
            o + " Thigh": (18, 0, 0), o + " Calf": (62, 0, 0), o + " Foot": (20, 0, 0),
            side + " UpperArm": (28, 0, 12 if side == "R" else -12), side + " Forearm": (-70, 0, 0),
            o + " UpperArm": (-34, 0, 12 if o == "R" else -12), o + " Forearm": (-90, 0, 0),
            "root": (lean, 0, 0), "Spine": (4, 0, 0), "Head": (6, 0, 0)}


def shoot2_clip(ref=1.8):
    """The hard shot: a run-up, a long last stride, a full backswing and a straight-leg strike
    that carries on to waist height with a hop on the standing foot."""
    keys = [
        (0.00, standing()),
        (0.25, stride("R")),
        (0.50, stride("L")),
        (0.75, stride("R", lean=10)),
        (0.96, {"R Thigh": (25, 0, 4), "R Calf": (55, 0, 0), "R Foot": (20, 0, 0),
                "L Thigh": (-38, 0, -2), "L Calf": (16, 0, 0), "L Foot": (10, 0, 2),
                "root": (4, 8, 0), "Spine": (4, -10, 0), "Head": (16, 0, 0),
                "L UpperArm": (-30, 0, -45), "L Forearm": (-40, 0, 0), "R UpperArm": (25, 0, 25),
                "R Forearm": (-40, 0, 0)}),
        (1.14, {"R Thigh": (52, -8, 8), "R Calf": (112, 0, 0), "R Foot": (42, 0, 0),
                "L Thigh": (-15, 0, -3), "L Calf": (26, 0, 0), "L Foot": (-12, 0, 3),
                "root": (2, 18, 0), "Spine": (0, -26, 0), "Spine1": (0, -6, 0), "Head": (20, 8, 0),
                "L UpperArm": (-35, 0, -82), "L Forearm": (-20, 0, 0),
                "R UpperArm": (42, 0, 36), "R Forearm": (-30, 0, 0)}),
        (1.23, {"R Thigh": (4, -4, 6), "R Calf": (82, 0, 0), "R Foot": (-4, 0, 0)}),
        (1.27, {"R Thigh": (-28, 0, 4), "R Calf": (54, 0, 0), "R Foot": (-14, 0, 0),
                "L Thigh": (-18, 0, -3), "L Calf": (40, 0, 0), "L Foot": (-26, 0, 3)}),
        (1.30, {"R Thigh": (-50, 0, 2), "R Calf": (20, 0, 0), "R Foot": (24, 0, 0),
                "L Thigh": (-16, 0, -3), "L Calf": (36, 0, 0), "L Foot": (-24, 0, 3),
                "root": (4, -8, 0), "Spine": (14, 12, 0), "Spine1": (2, 4, 0), "Head": (24, 0, 0),
                "L UpperArm": (-10, 0, -70), "R UpperArm": (-25, 0, 30)}),
        (1.44, {"R Thigh": (-102, 0, 0), "R Calf": (6, 0, 0), "R Foot": (35, 0, 0),
                "L Thigh": (6, 0, -3), "L Calf": (26, 0, 0), "L Foot": (24, 0, 3),
                "root": (-10, -10, 0), "Spine": (6, 12, 0), "Spine1": (0, 4, 0), "Head": (16, 0, 0),
                "L UpperArm": (-20, 0, -92), "R UpperArm": (-52, 0, 26), "move": (0, 0.09, 0)}),
        (1.56, {"R Thigh": (-30, 0, 0), "R Calf": (22, 0, 0), "R Foot": (8, 0, 0),
                "L Thigh": (20, 0, -2), "L Calf": (42, 0, 0), "L Foot": (20, 0, 2),
                "root": (6, -4, 0), "Spine": (8, 4, 0), "Spine1": (0, 0, 0), "Head": (10, 0, 0),
                "L UpperArm": (-10, 0, -40), "R UpperArm": (-20, 0, 20), "move": (0, 0, 0)}),
        (1.68, {"R Thigh": (-10, 0, 0), "R Calf": (20, 0, 0), "R Foot": (-10, 0, 0),
                "L Thigh": (-6, 0, 0), "L Calf": (20, 0, 0), "L Foot": (-14, 0, 0),
                "root": (4, 0, 0), "Spine": (4, 0, 0), "Head": (4, 0, 0),
                "L UpperArm": (-4, 0, -14), "R UpperArm": (-6, 0, 10), "L Forearm": (-14, 0, 0),
                "R Forearm": (-14, 0, 0)}),
        (1.80, neutral_end()),
    ]
    return ref, 1.30, Keyed(ref, keys)


def tackle_clip(ref=1.4):
    """Sliding tackle: drop onto the left hip with the right leg out at the ball, slide, get
    up. In place: the game moves the player along the slide."""
    keys = [
        (0.00, {"root": (8, 0, 0), "Spine": (6, 0, 0), "Head": (-6, 0, 0),
                "L UpperArm": (-15, 0, -12), "R UpperArm": (10, 0, 12),
                "L Forearm": (-70, 0, 0), "R Forearm": (-70, 0, 0),
                "L Thigh": (-20, 0, 0), "L Calf": (30, 0, 0), "L Foot": (-18, 0, 0),
                "R Thigh": (10, 0, 0), "R Calf": (40, 0, 0), "R Foot": (-20, 0, 0)}),
        (0.14, {"root": (10, 0, 0), "L Thigh": (-38, 0, 0), "L Calf": (62, 0, 0), "L Foot": (-34, 0, 0),
                "R Thigh": (-16, 0, 0), "R Calf": (45, 0, 0), "R Foot": (-10, 0, 0),
                "L UpperArm": (10, 0, -30), "R UpperArm": (-10, 0, 30)}),
        (0.32, {"root": (-32, 0, 0), "roll": (30, 0, 0), "Spine": (16, 0, -10), "Spine1": (6, 0, -4),
                "Head": (15, 0, -10),
                "R Thigh": (-48, 0, 4), "R Calf": (16, 0, 0), "R Foot": (-4, 0, 0),
                "L Thigh": (-30, 0, 6), "L Calf": (100, 0, 0), "L Foot": (20, 0, 0),
                "L UpperArm": (30, 0, -30), "L Forearm": (-20, 0, 0),
                "R UpperArm": (-30, 0, 70), "R Forearm": (-30, 0, 0)}),
        (0.50, {"root": (-45, 0, 0), "roll": (62, 0, 0), "Spine": (16, 0, -26), "Spine1": (6, 0, -10),
                "Head": (15, 0, -25),
                "R Thigh": (-40, 0, 5), "R Calf": (4, 0, 0), "R Foot": (-12, 0, 0),
                "L Thigh": (-50, 0, 20), "L Calf": (115, 0, 0), "L Foot": (22, 0, 0),
                "L UpperArm": (20, 0, 10), "L Forearm": (-10, 0, 0),
                "R UpperArm": (-40, 0, 80), "R Forearm": (-40, 0, 0)}),
        (0.75, {"root": (-42, 0, 0), "roll": (58, 0, 0), "Spine": (20, 0, -22)}),
        (0.95, {"root": (-18, 0, 0), "roll": (24, 0, 0), "Spine": (30, 0, -8), "Spine1": (12, 0, 0),
                "Head": (0, 0, -4),
                "R Thigh": (-72, 0, 4), "R Calf": (100, 0, 0), "R Foot": (-10, 0, 0),
                "L Thigh": (-40, 0, 8), "L Calf": (112, 0, 0), "L Foot": (-6, 0, 0),
                "L UpperArm": (14, 0, -20), "L Forearm": (-10, 0, 0),
                "R UpperArm": (-30, 0, 40), "R Forearm": (-50, 0, 0)}),
        (1.15, crouch({"Spine": (20, 0, 0), "Spine1": (6, 0, 0), "Head": (-10, 0, 0), "roll": (0, 0, 0),
                       "L UpperArm": (-30, 0, -20), "R UpperArm": (-30, 0, 20),
                       "L Forearm": (-40, 0, 0), "R Forearm": (-40, 0, 0)}, -60, 100, root_x=12)),
        (1.40, neutral_end()),
    ]
    return ref, 0.50, Keyed(ref, keys)


def start_run_clip(ref=0.5):
    """From standing into the run: two driving steps leaning forward, ending on the run's
    first pose so it cross-fades without a jump."""
    run0 = run_clip(0.7)(0.0)
    keys = [
        (0.00, standing()),
        (0.12, {"root": (16, 0, 0), "Spine": (8, 0, 0), "Head": (-14, 0, 0),
                "R Thigh": (22, 0, 0), "R Calf": (24, 0, 0), "R Foot": (24, 0, 0),
                "L Thigh": (-58, 0, 0), "L Calf": (84, 0, 0), "L Foot": (-10, 0, 0),
                "R UpperArm": (-42, 0, 12), "R Forearm": (-85, 0, 0),
                "L UpperArm": (40, 0, -12), "L Forearm": (-75, 0, 0)}),
        (0.25, {"root": (14, 0, 0), "L Thigh": (-22, 0, 0), "L Calf": (24, 0, 0), "L Foot": (0, 0, 0),
                "R Thigh": (-18, 0, 0), "R Calf": (92, 0, 0), "R Foot": (10, 0, 0),
                "R UpperArm": (0, 0, 12), "L UpperArm": (0, 0, -12)}),
        (0.38, {"root": (11, 0, 0), "L Thigh": (20, 0, 0), "L Calf": (30, 0, 0), "L Foot": (24, 0, 0),
                "R Thigh": (-50, 0, 0), "R Calf": (70, 0, 0), "R Foot": (-6, 0, 0),
                "R UpperArm": (30, 0, 12), "L UpperArm": (-40, 0, -12)}),
        (0.50, run0),
    ]
    return ref, None, Keyed(ref, keys)


def start_with_ball_clip(ref=0.6):
    """Setting off with the ball: a push forward with the right instep, then into the run."""
    run0 = run_clip(0.7)(0.0)
    keys = [
        (0.00, crouch(standing(), -8, 14, root_x=4)),
        (0.15, {"root": (8, 0, 0), "Spine": (10, 0, 0), "Head": (20, 0, 0),
                "L Thigh": (-14, 0, -3), "L Calf": (24, 0, 0), "L Foot": (-10, 0, 3),
                "R Thigh": (16, 0, 4), "R Calf": (52, 0, 0), "R Foot": (20, 0, 0),
                "L UpperArm": (-18, 0, -24), "R UpperArm": (14, 0, 20)}),
        (0.30, {"R Thigh": (-46, 0, 2), "R Calf": (14, 0, 0), "R Foot": (30, 0, 0), "Head": (16, 0, 0),
                "L UpperArm": (22, 0, -16), "L Forearm": (-70, 0, 0),
                "R UpperArm": (-26, 0, 14), "R Forearm": (-80, 0, 0)}),
        (0.45, {"root": (9, 0, 0), "R Thigh": (-40, 0, 0), "R Calf": (34, 0, 0), "R Foot": (-4, 0, 0),
                "L Thigh": (16, 0, 0), "L Calf": (48, 0, 0), "L Foot": (22, 0, 0), "Head": (0, 0, 0)}),
        (0.60, run0),
    ]
    return ref, None, Keyed(ref, keys)


def backpedal_clip(ref):
    """Jogging backwards: short quick steps on the balls of the feet, arms bent for balance."""
    def f(u):
        p = TAU * u / ref
        pose = {}
        for sd, ph in (("R", p), ("L", p + math.pi)):
            hip = 6 + 16 * math.cos(ph)
            knee = 26 + 40 * bump(ph, 1.4, 3)  # the knee folds as the foot travels back
            thigh = -hip
            pose[sd + " Thigh"] = (thigh, 0, 3 if sd == "R" else -3)
            pose[sd + " Calf"] = (knee, 0, 0)
            pose[sd + " Foot"] = (-(thigh + knee) + 14, 0, -3 if sd == "R" else 3)
            pose[sd + " UpperArm"] = (-12 - 12 * math.cos(ph), 0, 16 if sd == "R" else -16)
            pose[sd + " Forearm"] = (-72, 0, 0)
        pose["root"] = (-2, 6 * math.cos(p), 0)
        pose["Spine"] = (8, 0, 0)
        pose["Spine1"] = (2, -8 * math.cos(p), 0)
        pose["Head"] = (-4, 0, 0)
        pose["move"] = (0, 0.015 * bump(2 * p, 1.4 * 2, 2), 0)
        return pose
    return f


def change_direction_clip(ref=0.7):
    """A cut to the right: the left foot plants wide, the body leans and turns into the new
    line and drives off into the run."""
    run0 = run_clip(0.7)(0.0)
    keys = [
        (0.00, run0),
        (0.16, {"L Thigh": (-34, 0, -24), "L Calf": (40, 0, 0), "L Foot": (0, 0, 18),
                "R Thigh": (14, 0, 6), "R Calf": (40, 0, 0), "R Foot": (14, 0, 0),
                "root": (12, 8, -12), "Spine": (8, 6, 6), "Spine1": (2, 4, 0), "Head": (-10, 10, 6),
                "L UpperArm": (-30, 0, -30), "R UpperArm": (30, 0, 34), "move": (0, 0, 0)}),
        (0.32, {"L Thigh": (-22, 0, -30), "L Calf": (62, 0, 0), "L Foot": (-20, 0, 26),
                "R Thigh": (-26, 0, 8), "R Calf": (64, 0, 0), "R Foot": (6, 0, 0),
                "root": (14, 26, -16), "Spine": (10, 14, 8), "Spine1": (2, 8, 0), "Head": (-12, 16, 8),
                "L UpperArm": (-40, 0, -40), "R UpperArm": (20, 0, 40)}),
        (0.48, {"L Thigh": (8, 0, -20), "L Calf": (22, 0, 0), "L Foot": (24, 0, 16),
                "R Thigh": (-56, 20, 8), "R Calf": (82, 0, 0), "R Foot": (-6, 0, 0),
                "root": (12, 32, -8), "Spine": (8, 8, 4), "Spine1": (2, 4, 0), "Head": (-12, 6, 4),
                "L UpperArm": (-36, 0, -18), "R UpperArm": (32, 0, 16)}),
        (0.70, run0),
    ]
    return ref, None, Keyed(ref, keys)


# Keeper poses.


def guard(dx=0.0, bob=0.0, arms=40.0):
    pose = {"L Thigh": (0, -8, -10), "R Thigh": (0, 8, 10), "L Foot": (0, 8, 10), "R Foot": (0, -8, -10)}
    pose = crouch(pose, -36 + 2 * bob, 62 - 4 * bob, root_x=12)
    pose["Spine"] = (15, 0, 0)
    pose["Spine1"] = (5, 0, 0)
    pose["Head"] = (-24, 0, 0)
    pose["L UpperArm"] = (-34, 0, -arms)
    pose["R UpperArm"] = (-34, 0, arms)
    pose["L Forearm"] = (-48, 0, 0)
    pose["R Forearm"] = (-48, 0, 0)
    pose["L Hand"] = (-20, 0, 0)
    pose["R Hand"] = (-20, 0, 0)
    return sway(pose, dx, leg=0.75) if dx else pose


def guard_rest_clip(ref):
    def f(u):
        p = TAU * u / ref
        pose = guard(dx=0.03 * math.sin(p), bob=math.sin(2 * p), arms=40 + 3 * math.sin(2 * p))
        pose["Head"] = (-24, 6 * math.sin(p), 0)
        return pose
    return f


def hold_ball(pose, sk, at=("Spine1", (0.0, 0.02, 0.26))):
    """Both palms on the sides of a ball at `at` (a bone-relative spot or a world point)."""
    if isinstance(at[0], str):
        _, _, wr, wp = grounded(pose, sk)
        centre = point_on(wr, wp, bone(at[0]), at[1])
    else:
        centre = at
    for sd, sx in (("L", -1), ("R", 1)):
        pose = reach(pose, sk, sd, add(centre, (sx * (BALL_RADIUS + 0.015), 0.0, -0.01)))
    return pose


def gk_save_clip(ref=1.1):
    """Catch at chest height: arms out to meet the ball, then gathered into the chest."""
    sk = skin()
    reach_pose = crouch(dict(guard(), Spine=(10, 0, 0), Head=(-16, 0, 0)), -20, 36, root_x=8)
    catch = crouch(dict(guard(), Spine=(12, 0, 0), Head=(-10, 0, 0)), -24, 42, root_x=8)
    gather = crouch(dict(guard(), Spine=(22, 0, 0), Spine1=(8, 0, 0), Head=(8, 0, 0)), -30, 52, root_x=8)
    hold = crouch(dict(guard(), Spine=(14, 0, 0), Spine1=(4, 0, 0), Head=(0, 0, 0)), -12, 22, root_x=4)
    keys = [
        (0.00, guard()),
        (0.18, hold_ball(reach_pose, sk, (0.0, 1.24, 0.74))),
        (0.40, hold_ball(catch, sk, (0.0, 1.18, 0.6))),
        (0.65, hold_ball(gather, sk)),
        (1.10, hold_ball(hold, sk)),
    ]
    return ref, 0.40, Keyed(ref, keys)


def gk_save_down_clip(ref=1.0):
    """Low catch: down on the right knee, hands scooping the ball off the grass."""
    sk = skin()
    # Right knee on the grass, left foot planted in front with the thigh near level.
    kneel = {"R Thigh": (-4, 0, 6), "R Calf": (96, 0, 0), "R Foot": (44, 0, 0),
             "L Thigh": (-98, 0, -10), "L Calf": (118, 0, 0), "root": (16, 0, 0), "L Foot": (0, 0, 10),
             "Spine": (36, 0, 0), "Spine1": (10, 0, 0), "Head": (-6, 0, 0)}
    kneel["L Foot"] = (feet_flat(kneel, "L"), 0, 10)
    going = dict(guard(), **{"R Thigh": (-30, 0, 8), "R Calf": (80, 0, 0), "R Foot": (20, 0, 0),
                             "L Thigh": (-60, 0, -10), "L Calf": (80, 0, 0), "root": (16, 0, 0),
                             "Spine": (26, 0, 0), "Head": (-12, 0, 0)})
    going["L Foot"] = (feet_flat(going, "L"), 0, 10)
    gathered = dict(kneel, Spine=(22, 0, 0), Spine1=(8, 0, 0), Head=(10, 0, 0))
    keys = [
        (0.00, guard()),
        (0.18, hold_ball(going, sk, (0.0, 0.22, 0.55))),
        (0.35, hold_ball(kneel, sk, (0.0, BALL_RADIUS, 0.5))),
        (0.60, hold_ball(gathered, sk)),
        (1.00, hold_ball(dict(gathered, Spine=(18, 0, 0), Head=(0, 0, 0)), sk)),
    ]
    return ref, 0.35, Keyed(ref, keys)


def gk_save_up_clip(ref=1.1):
    """High catch: a jump with one knee up, the ball taken above the head and brought down."""
    sk = skin()
    load = crouch(dict(guard(), **{"L UpperArm": (25, 0, -20), "R UpperArm": (25, 0, 20),
                                   "L Forearm": (-20, 0, 0), "R Forearm": (-20, 0, 0), "Head": (-30, 0, 0)}),
                  -52, 88, root_x=16)
    takeoff = crouch(dict(guard(), Spine=(0, 0, 0), Spine1=(-4, 0, 0), Head=(-34, 0, 0), move=(0, 0.05, 0)),
                     -6, 8, root_x=2, toe=28)
    apex = dict(guard(), **{"Spine": (-2, 0, 0), "Spine1": (-6, 0, 0), "Head": (-30, 0, 0), "move": (0, 0.42, 0),
                            "root": (0, 0, 0), "R Thigh": (-62, 0, 6), "R Calf": (72, 0, 0), "R Foot": (20, 0, 0),
                            "L Thigh": (-6, 0, -4), "L Calf": (22, 0, 0), "L Foot": (24, 0, 4)})
    falling = dict(apex, **{"move": (0, 0.14, 0), "Spine": (10, 0, 0), "Spine1": (4, 0, 0), "Head": (0, 0, 0),
                            "R Thigh": (-24, 0, 4), "R Calf": (30, 0, 0), "R Foot": (14, 0, 0),
                            "L Thigh": (-18, 0, -4), "L Calf": (28, 0, 0), "L Foot": (14, 0, 4)})
    land = crouch(dict(guard(), Spine=(22, 0, 0), Spine1=(6, 0, 0), Head=(4, 0, 0), move=(0, 0, 0)),
                  -40, 66, root_x=10)
    stand = crouch(dict(guard(), Spine=(14, 0, 0), Spine1=(4, 0, 0), Head=(0, 0, 0)), -14, 24, root_x=4)
    keys = [
        (0.00, guard()),
        (0.16, load),
        (0.32, hold_ball(takeoff, sk, ("Spine1", (0.0, 0.75, 0.22)))),
        (0.50, hold_ball(apex, sk, ("Spine1", (0.0, 0.86, 0.12)))),
        (0.68, hold_ball(falling, sk)),
        (0.85, hold_ball(land, sk)),
        (1.10, hold_ball(stand, sk)),
    ]
    return ref, 0.50, Keyed(ref, keys)


def keeper_stand():
    return crouch(dict(guard(), Spine=(10, 0, 0), Spine1=(2, 0, 0), Head=(0, 0, 0)), -8, 14, root_x=2)


def gk_raise_ball_clip(ref=0.8):
    """The ball lifted from the chest to above the head in both hands."""
    sk = skin()
    st = keeper_stand()
    keys = [
        (0.00, hold_ball(st, sk)),
        (0.32, hold_ball(dict(st, Spine=(4, 0, 0), Head=(-8, 0, 0)), sk, ("Spine1", (0.0, 0.42, 0.3)))),
        (0.56, hold_ball(dict(st, Spine=(-4, 0, 0), Spine1=(-4, 0, 0), Head=(-22, 0, 0)), sk,
                         ("Spine1", (0.0, 0.8, 0.06)))),
        (0.80, hold_ball(dict(st, Spine=(-5, 0, 0), Spine1=(-4, 0, 0), Head=(-24, 0, 0)), sk,
                         ("Spine1", (0.0, 0.82, 0.04)))),
    ]
    return ref, None, Keyed(ref, keys)


def gk_throw_up_clip(ref=1.4):
    """Overarm throw: step in with the left foot, ball cocked behind the head in the right
    hand, the arm whips over the top and lets go ahead of the head."""
    sk = skin()
    st = keeper_stand()
    step = {"L Thigh": (-32, 0, -4), "L Calf": (14, 0, 0), "L Foot": (18, 0, 4),
            "R Thigh": (16, 8, 6), "R Calf": (26, 0, 0), "R Foot": (-12, 0, -6), "root": (0, -16, 0)}
    wind = dict(st, **step, **{"Spine": (-10, -12, 0), "Spine1": (-4, -14, 0), "Head": (-6, 26, 0),
                                "R UpperArm": (-200, 0, 24), "R Forearm": (-110, 0, 0), "R Hand": (-20, 0, 0),
                                "L UpperArm": (-82, 0, -12), "L Forearm": (-12, 0, 0)})
    whip = dict(wind, **{"Spine": (0, -4, 0), "Spine1": (0, -4, 0), "Head": (-4, 12, 0),
                         "R UpperArm": (-185, 0, 20), "R Forearm": (-70, 0, 0),
                         "L UpperArm": (-40, 0, -16), "L Forearm": (-40, 0, 0), "root": (4, -6, 0)})
    release = dict(wind, **{"Spine": (12, 8, 0), "Spine1": (4, 8, 0), "Head": (-10, -8, 0),
                            "R UpperArm": (-150, 0, 14), "R Forearm": (-8, 0, 0), "R Hand": (10, 0, 0),
                            "L UpperArm": (10, 0, -22), "L Forearm": (-30, 0, 0), "root": (6, 6, 0),
                            "L Thigh": (-30, 0, -4), "L Calf": (22, 0, 0), "L Foot": (6, 0, 4),
                            "R Thigh": (14, 4, 6), "R Calf": (20, 0, 0), "R Foot": (10, 0, -6)})
    follow = dict(release, **{"Spine": (26, 16, 0), "Spine1": (8, 10, 0), "Head": (-16, -14, 0),
                              "R UpperArm": (-58, 0, -8), "R Forearm": (-24, 0, 0), "R Hand": (0, 0, 0),
                              "L UpperArm": (20, 0, -26), "root": (8, 12, 0),
                              "R Thigh": (4, 0, 4), "R Calf": (46, 0, 0), "R Foot": (28, 0, -4)})
    keys = [
        (0.00, hold_ball(st, sk)),
        (0.40, wind),
        (0.74, whip),
        (0.91, release),
        (1.10, follow),
        (1.40, st),
    ]
    return ref, 0.91, Keyed(ref, keys, base={"R Hand": (0, 0, 0), "L Hand": (-20, 0, 0)})


def dive_keys(high):
    """A dive to the keeper's right (+x); the left ones are its mirror. The game slides the
    keeper sideways through the first part, so the root here only leads a little; the body
    tips over to horizontal, lands on its side on the moment (hit ground) and gets up."""
    g = guard()
    if high:
        load = crouch(dict(g, **{"root": (10, 0, -10), "move": (0.12, 0, 0),
                                 "L UpperArm": (-10, 0, -20), "R UpperArm": (-10, 0, 20)}), -44, 74)
        load = dict(load, **{"L Thigh": (-26, 0, -10), "L Calf": (46, 0, 0)})
        take = dict(g, **{"root": (4, 0, -40), "move": (0.3, 0.25, 0),
                          "R Thigh": (-4, 0, -4), "R Calf": (6, 0, 0), "R Foot": (30, 0, 0),
                          "L Thigh": (-42, 0, 18), "L Calf": (52, 0, 0), "L Foot": (10, 0, 0),
                          "L UpperArm": (-168, 0, -8), "R UpperArm": (-168, 0, 10),
                          "L Forearm": (-10, 0, 0), "R Forearm": (-10, 0, 0), "L Hand": (0, 0, 0), "R Hand": (0, 0, 0),
                          "Spine": (4, 0, -4), "Spine1": (0, 0, 0), "Head": (-10, 0, 14)})
        apex = dict(take, **{"root": (6, 0, -86), "move": (0.2, 0.8, 0),
                             "R Thigh": (-10, 0, 0), "R Calf": (22, 0, 0), "R Foot": (16, 0, 0),
                             "L Thigh": (-16, 0, 4), "L Calf": (30, 0, 0), "L Foot": (16, 0, 0),
                             "L UpperArm": (-176, 0, 4), "R UpperArm": (-176, 0, -4),
                             "L Forearm": (-4, 0, 0), "R Forearm": (-4, 0, 0), "Spine": (2, 0, -6),
                             "Head": (-12, 0, 16)})
        times = (0.10, 0.22, 0.40)
    else:
        load = crouch(dict(g, **{"root": (12, 0, -14), "move": (0.1, 0, 0)}), -50, 80)
        load = dict(load, **{"L Thigh": (-22, 0, -12), "L Calf": (40, 0, 0)})
        take = dict(g, **{"root": (8, 0, -55), "move": (0.3, 0.1, 0),
                          "R Thigh": (-10, 0, -6), "R Calf": (14, 0, 0), "R Foot": (28, 0, 0),
                          "L Thigh": (-36, 0, 14), "L Calf": (48, 0, 0), "L Foot": (10, 0, 0),
                          "L UpperArm": (-150, 0, -6), "R UpperArm": (-150, 0, 12),
                          "L Forearm": (-10, 0, 0), "R Forearm": (-10, 0, 0), "L Hand": (0, 0, 0), "R Hand": (0, 0, 0),
                          "Spine": (8, 0, -4), "Head": (-6, 0, 12)})
        apex = dict(take, **{"root": (10, 0, -84), "move": (0.2, 0.1, 0),
                             "R Thigh": (-18, 0, 0), "R Calf": (30, 0, 0), "R Foot": (16, 0, 0),
                             "L Thigh": (-22, 0, 4), "L Calf": (36, 0, 0), "L Foot": (16, 0, 0),
                             "L UpperArm": (-168, 0, 4), "R UpperArm": (-168, 0, -4),
                             "L Forearm": (-4, 0, 0), "R Forearm": (-4, 0, 0), "Head": (-10, 0, 14)})
        times = (0.08, 0.20, 0.42)
    land = dict(apex, **{"root": (8, 0, -90), "move": (0.08, 0, 0),
                         "L UpperArm": (-120, 0, 10), "R UpperArm": (-120, 0, -10),
                         "L Forearm": (-60, 0, 0), "R Forearm": (-60, 0, 0),
                         "R Thigh": (-30, 0, 0), "R Calf": (42, 0, 0), "L Thigh": (-26, 0, 4), "L Calf": (40, 0, 0)})
    lie = dict(land, **{"root": (14, 0, -88), "L UpperArm": (-74, 0, 12), "R UpperArm": (-74, 0, -12),
                        "L Forearm": (-104, 0, 0), "R Forearm": (-104, 0, 0), "Head": (0, 0, 8),
                        "R Thigh": (-44, 0, 0), "R Calf": (60, 0, 0), "L Thigh": (-38, 0, 6), "L Calf": (56, 0, 0)})
    # Getting up: rolled forward onto the knees, then up into a crouch, the ball kept in.
    kneel = dict(lie, **{"root": (40, 0, -30), "move": (0.04, 0, 0), "Spine": (20, 0, 0), "Head": (-30, 0, 0),
                         "R Thigh": (-80, 0, 0), "R Calf": (120, 0, 0), "R Foot": (30, 0, 0),
                         "L Thigh": (-60, 0, 0), "L Calf": (115, 0, 0), "L Foot": (30, 0, 0)})
    up = crouch(dict(g, **{"move": (0, 0, 0), "L UpperArm": (-60, 0, 10), "R UpperArm": (-60, 0, -10),
                           "L Forearm": (-100, 0, 0), "R Forearm": (-100, 0, 0), "Spine": (20, 0, 0),
                           "Head": (-20, 0, 0), "root": (14, 0, 0)}), -50, 85)
    keys = [(0.00, g), (times[0], load), (times[1], take), (times[2], apex),
            (0.60, land), (0.82, lie), (1.06, kneel), (1.30, up)]
    return keys


def mirrored(keys):
    return [(t, mirror_pose(p)) for t, p in keys]


def dive(high, left, ref=1.3):
    keys = dive_keys(high)
    return ref, 0.60, Keyed(ref, mirrored(keys) if left else keys)


def periodic(fn):
    return lambda ref: (ref, None, fn(ref))


# name: (loops, reference length, moment name, builder). A builder returns (reference length,
# authored time of the moment or None, pose function of the authored time).
CLIP_DEFS = {
    "rest": (True, 2.0, None, periodic(rest_clip)),
    "rest_tired": (True, 2.0, None, periodic(rest_tired_clip)),
    "tired": (True, 2.4, None, periodic(rest_tired_clip)),
    "walk": (True, 1.1, None, periodic(walk_clip)),
    "run": (True, 0.7, None, periodic(run_clip)),
    "running": (True, 0.7, None, periodic(run_clip)),
    "runtired": (True, 0.8, None, periodic(lambda ref: run_clip(ref, lean=11.0, arm_out=10.0, arm_swing=24.0,
                                                                 hip_amp=27.0, knee_lift=62.0, air=0.012,
                                                                 elbow=62.0, head=8.0))),
    "start-run": (False, 0.5, None, lambda ref: start_run_clip()),
    "arranque_balon": (False, 0.6, None, lambda ref: start_with_ball_clip()),
    "retroceder_bucle": (True, 0.9, None, periodic(backpedal_clip)),
    "change-direction": (False, 0.7, None, lambda ref: change_direction_clip()),
    "pass": (False, 0.8, "contact", lambda ref: pass_clip()),
    "shoot": (False, 1.0, "contact", lambda ref: shoot_clip()),
    "shoot2": (False, 1.8, "contact", lambda ref: shoot2_clip()),
    "tackle": (False, 1.4, "contact", lambda ref: tackle_clip()),
    "alert": (True, 1.2, None, periodic(alert_clip)),
    "win": (True, 2.0, None, periodic(win_clip)),
    "lose": (True, 2.0, None, periodic(lose_clip)),
    "gk_guard_rest": (True, 1.6, None, periodic(guard_rest_clip)),
    "gk_save": (False, 1.1, "catch", lambda ref: gk_save_clip()),
    "gk_save_down": (False, 1.0, "catch", lambda ref: gk_save_down_clip()),
    "gk_save_up": (False, 1.1, "catch", lambda ref: gk_save_up_clip()),
    "gk_raise_ball": (False, 0.8, None, lambda ref: gk_raise_ball_clip()),
    "gk_throw_up": (False, 1.4, "release", lambda ref: gk_throw_up_clip()),
    "gk_clear_left_up": (False, 1.3, "hit_ground", lambda ref: dive(True, True)),
    "gk_clear_left_down": (False, 1.3, "hit_ground", lambda ref: dive(False, True)),
    "gk_clear_right_up": (False, 1.3, "hit_ground", lambda ref: dive(True, False)),
    "gk_clear_right_down": (False, 1.3, "hit_ground", lambda ref: dive(False, False)),
}

# Moments the match code keeps in named constants rather than AddEvent literals: the clip, the
# constant, and whether it is a fraction of the clip (normalizedTime) or seconds.
CODE_MOMENTS = {
    "gk_throw_up": ("kThrowRelease", True),
    "gk_clear_left_up": ("kHitGroundTime", False),
    "gk_clear_left_down": ("kHitGroundTime", False),
    "gk_clear_right_up": ("kHitGroundTime", False),
    "gk_clear_right_down": ("kHitGroundTime", False),
}


# ----------------------------------------------------------------------------------------
# Lengths and events from the game


def read_prefab_clips(notes):
    """{clip: {"length", "wrap", "events": [(time, handler)], "prefabs": [...]}}"""
    out = {}
    folder = os.path.join(ROOT, "content", "prefabs")
    for fname in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not fname.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, fname), encoding="utf-8") as fh:
                data = json.load(fh)
        except (OSError, ValueError) as e:
            notes.append("skipped %s: %s" % (fname, e))
            continue
        for comp in data.get("components", []) if isinstance(data, dict) else []:
            if not isinstance(comp, dict) or comp.get("type") != "Animation":
                continue
            for c in comp.get("clips", []):
                if not isinstance(c, dict) or "name" not in c or "length" not in c:
                    continue
                entry = out.setdefault(c["name"], {"length": float(c["length"]), "wrap": c.get("wrap", "Once"),
                                                   "events": [], "prefabs": []})
                if abs(entry["length"] - float(c["length"])) > 1e-6:
                    raise SystemExit("clip %s has length %s in %s but %s in %s: one clip file cannot match both" % (
                        c["name"], c["length"], fname, entry["length"], ", ".join(entry["prefabs"])))
                entry["prefabs"].append(fname)
                for ev in c.get("events", []) or []:
                    if isinstance(ev, dict) and isinstance(ev.get("time"), (int, float)):
                        handler = ev.get("handler") or ev.get("function") or ev.get("name") or ""
                        entry["events"].append((float(ev["time"]), handler))
    return out


NUM = r'([0-9]*\.?[0-9]+)f?'
ADD_EVENT = re.compile(r'[Aa]ddEvent\(\s*"([^"]+)"\s*,\s*' + NUM + r'\s*,\s*"([^"]*)"\s*\)')
EVENT_ROW = re.compile(r'\{\s*"([^"]+)"\s*,\s*' + NUM + r'\s*,\s*"([^"]*)"\s*\}')


def read_code_events(notes):
    """Events the match code adds: AddEvent("clip", seconds, "Handler") calls and
    {"clip", seconds, "Handler"} table rows with literal values, and the CODE_MOMENTS
    constants. {clip: [(seconds or ("fraction", f), handler)]}"""
    out = {}
    consts = {}
    folder = os.path.join(ROOT, "src", "match")
    for fname in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not fname.endswith((".cpp", ".h")):
            continue
        with open(os.path.join(folder, fname), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for rx in (ADD_EVENT, EVENT_ROW):
            for m in rx.finditer(text):
                if m.group(1) in CLIP_DEFS:
                    out.setdefault(m.group(1), []).append((float(m.group(2)), m.group(3)))
        for m in re.finditer(r'\b(k[A-Za-z0-9_]+)\s*=\s*' + NUM, text):
            consts.setdefault(m.group(1), float(m.group(2)))
    for clip, (const, fraction) in CODE_MOMENTS.items():
        if clip in out:
            continue
        if const in consts:
            out[clip] = [(("fraction", consts[const]) if fraction else consts[const], const)]
        else:
            notes.append("%s: %s not found in src/match, keeping the authored moment" % (clip, const))
    return out


# ----------------------------------------------------------------------------------------
# Sampling into keys

FPS = 30
ROT_TOLERANCE = 0.25  # degrees a dropped key may be off its slerped neighbours
POS_TOLERANCE = 0.0015  # metres


def sample_clip(built, moment_name, clip_len, loop, moment_time):
    """Keys of every bone over clip_len seconds, and the clip's mark (name, time) if any."""
    ref, moment_ref, fn = built
    sk = skin()
    n = max(2, int(round(clip_len * FPS)))
    times = [clip_len * i / n for i in range(n + 1)]
    forced = {0, n}
    if moment_ref is not None and moment_time is not None:
        best = min(range(1, n), key=lambda i: abs(times[i] - moment_time))
        times[best] = moment_time
        forced.add(best)

    def auth(s):
        # Stretch onto the authored timeline so the moment lands on its event time.
        if moment_ref is None or moment_time is None:
            return s * ref / clip_len
        if s <= moment_time:
            return s * moment_ref / moment_time if moment_time > 0 else moment_ref
        return moment_ref + (s - moment_time) * (ref - moment_ref) / (clip_len - moment_time)

    rots, roots = [], []
    for s in times:
        pose = fn(auth(s))
        r, root, _, _ = grounded(pose, sk)
        rots.append(r)
        roots.append(root)
    if loop:
        rots[-1] = rots[0]
        roots[-1] = roots[0]
    tracks = []
    for b in range(len(BONES)):
        seq = []
        prev = None
        for r in rots:
            q = r[b]
            if prev is not None and qdot(prev, q) < 0:
                q = tuple(-c for c in q)
            seq.append(q)
            prev = q
        if loop:
            seq[-1] = seq[0]
        keep = reduce_keys(times, seq, forced, lambda a, c, t: qslerp(a, c, t), lambda a, c: qangle(a, c),
                           ROT_TOLERANCE)
        track = {"bone": BONES[b][0], "rotations": [[rnd(times[i], 5)] + [rnd(c, 5) for c in seq[i]] for i in keep]}
        if b == 0:
            keep_t = reduce_keys(times, roots, forced, lerp3, lambda a, c: length(sub(a, c)), POS_TOLERANCE)
            track["translations"] = [[rnd(times[i], 5)] + [rnd(c, 5) for c in roots[i]] for i in keep_t]
        tracks.append(track)
    return tracks, (moment_name, moment_time) if moment_ref is not None and moment_time is not None else None


def reduce_keys(times, values, forced, interp, distance, tolerance):
    """Indices of the keys to keep: every dropped sample is within tolerance of the
    interpolation between the kept keys around it."""
    keep = [0]
    i, last = 0, len(times) - 1
    while i < last:
        best = i + 1
        j = i + 2
        while j <= last and (j - 1) not in forced:
            ok = True
            for k in range(i + 1, j):
                t = (times[k] - times[i]) / (times[j] - times[i])
                if distance(interp(values[i], values[j], t), values[k]) > tolerance:
                    ok = False
                    break
            if not ok:
                break
            best = j
            j += 1
        keep.append(best)
        i = best
    return keep


def clip_json(name, length, loop, tracks, mark):
    out = {"format": "fb-clip", "version": 1, "name": name, "length": rnd(length, 5), "loop": loop}
    if mark:
        out["marks"] = [{"name": mark[0], "time": rnd(mark[1], 5)}]
    out["tracks"] = tracks
    return out


# ----------------------------------------------------------------------------------------


def outputs(notes):
    """{relative path: text} of everything this tool makes."""
    files = {}
    files["content/models/humanoid.json"] = dump(model_json("humanoid", build_humanoid(), BONES))
    files["content/models/ball.json"] = dump(model_json("ball", build_ball(), []))
    files["content/models/goal.json"] = dump(model_json("goal", build_goal(), []))
    prefab = read_prefab_clips(notes)
    code_events = read_code_events(notes)
    for name in sorted(prefab):
        if name not in CLIP_DEFS:
            notes.append("%s (in %s) has no animation here" % (name, ", ".join(prefab[name]["prefabs"])))
    for name in sorted(CLIP_DEFS):
        loop_def, ref_len, moment_name, builder = CLIP_DEFS[name]
        info = prefab.get(name)
        if info:
            length = info["length"]
            loop = info["wrap"] == "Loop"
            if loop != loop_def:
                notes.append("%s: the prefab's wrap %s differs from the authored %s" % (
                    name, info["wrap"], "Loop" if loop_def else "Once"))
        else:
            length, loop = ref_len, loop_def
            notes.append("%s: in no prefab, kept at %.2f s" % (name, length))
        built = builder(ref_len)
        ref, moment_ref, _ = built
        moment = None
        if moment_ref is not None:
            events = (info["events"] if info and info["events"] else None) or code_events.get(name, [])
            times = sorted(length * t[1] if isinstance(t, tuple) else t for t, _ in events)
            if times:
                moment = min(max(times[0], 0.05 * length), 0.95 * length)
                if len(times) > 1:
                    notes.append("%s: %d events, the %s is on the first" % (name, len(times), moment_name))
            else:
                moment = moment_ref / ref * length
                notes.append("%s: no event found, %s kept at %.3f s" % (name, moment_name, moment))
        tracks, mark = sample_clip(built, moment_name, length, loop, moment)
        files["content/clips/%s.json" % name] = dump(clip_json(name, length, loop, tracks, mark))
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="only compare with the files on disk")
    args = ap.parse_args()
    notes = []
    files = outputs(notes)
    for n in notes:
        print("note:", n)
    stale = []
    for rel, text in files.items():
        path = os.path.join(ROOT, rel)
        try:
            with open(path, encoding="utf-8") as fh:
                same = fh.read() == text
        except OSError:
            same = False
        if same:
            continue
        stale.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
    total = sum(len(t) for t in files.values())
    if args.check:
        for rel in stale:
            print("stale:", rel)
        return 1 if stale else 0
    print("wrote %d of %d files, %.0f kB in all" % (len(stale), len(files), total / 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main())
