#!/usr/bin/env python3
# Writes content-src/meshes/stunt_drum.obj, the stunt park's wall-of-death drum:
#     python3 content-src/meshes/stunt_drum.py content-src/meshes/stunt_drum.obj
# The build turns the .obj into the drawn and the collision mesh as it does every mesh source.
import math
import sys

SIDE_RADIUS = 10.0  # the side wall's curve (the track's "profile pipe 10 4")
SIDE_FACETS = 8  # the flat steps the track builder draws that curve in
REACH = 10.5  # the drum's wall stands this far from its axis
WALL_TOP = 18.0
LIP_RADIUS = 3.0
LIP_DEGREES = 30.0
SHELL = 0.5  # the wall's thickness
DOOR_FROM = 300.0  # the door, counter-clockwise from +X, up to 360
DOOR_TOP = 8.0
OFFSET = 0.05  # the drum stands this much nearer the arena than the side wall's curve
STEP = 2.5  # degrees between the columns the drum is drawn in

HEADER = """# stunt_drum.obj
# A wall-of-death drum standing on the floor about the origin, for a car to circle on its wall.
# Inside, from the floor: the stunt park's side-wall curve (radius 10 from radius 0.5, in the
# same 8 flat steps as the track builder makes it) rising to a wall standing at radius 10.5, the
# wall straight up to 18, then a lip of radius 3 turning 30 degrees inward (the rim at 19.5).
# Outside: a shell at radius 11 closed by a flat rim. A door below height 8 opens the drum from
# 300 to 360 degrees (counted counter-clockwise from +X): a car riding low along a wall that
# touches the drum at +X comes in through it onto the curve, which carries it round and up onto
# the wall above the door. Stood 0.05 nearer the arena than the side wall (centre 0.05 short of
# touching it), the drum's curve covers the wall's facets instead of meeting them, and where the
# shell would come out under the wall it is drawn in to 0.12 inside the wall's underside (its
# facets included).
"""

START = REACH - SIDE_RADIUS  # radius at which the curve leaves the floor
SIDE_X = START + OFFSET  # the side wall's curve starts here, in the drum's frame


def side_underside_x(z):
    """Where the side wall's underside (1 behind its riding surface) stands at height z."""
    if z >= SIDE_RADIUS:
        return SIDE_X + SIDE_RADIUS + 1.0
    if z < -1.0:
        return SIDE_X
    return SIDE_X + math.sqrt(max(0.0, (SIDE_RADIUS + 1.0) ** 2 - (SIDE_RADIUS - z) ** 2))


def inner_profile():
    """The inside from the floor up, as (radius, height): curve, wall, lip."""
    points = []
    for k in range(SIDE_FACETS + 1):
        a = k * math.pi / (2 * SIDE_FACETS)
        points.append((START + SIDE_RADIUS * math.sin(a), SIDE_RADIUS - SIDE_RADIUS * math.cos(a)))
    rises = max(1, int(math.ceil((WALL_TOP - SIDE_RADIUS) / 2.0)))
    for k in range(1, rises + 1):
        points.append((REACH, SIDE_RADIUS + (WALL_TOP - SIDE_RADIUS) * k / rises))
    turns = max(2, int(math.ceil(LIP_DEGREES / 7.5)))
    for k in range(1, turns + 1):
        a = math.radians(LIP_DEGREES) * k / turns
        points.append((REACH - LIP_RADIUS + LIP_RADIUS * math.cos(a), WALL_TOP + LIP_RADIUS * math.sin(a)))
    return points


PROFILE = inner_profile()
TOP = PROFILE[-1][1]
OUTER = REACH + SHELL
LENGTHS = [0.0]
for i in range(1, len(PROFILE)):
    LENGTHS.append(LENGTHS[-1] + math.dist(PROFILE[i - 1], PROFILE[i]))


def at_length(s):
    for i in range(1, len(PROFILE)):
        if s <= LENGTHS[i] + 1e-9:
            f = (s - LENGTHS[i - 1]) / (LENGTHS[i] - LENGTHS[i - 1])
            a, b = PROFILE[i - 1], PROFILE[i]
            return (a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]))
    return PROFILE[-1]


def length_at_height(z):
    """The profile rises all the way to its rim, so a height names one place on it."""
    for i in range(1, len(PROFILE)):
        if PROFILE[i][1] >= z - 1e-9:
            a, b = PROFILE[i - 1], PROFILE[i]
            f = 0 if b[1] == a[1] else (z - a[1]) / (b[1] - a[1])
            return LENGTHS[i - 1] + f * (LENGTHS[i] - LENGTHS[i - 1])
    return LENGTHS[-1]


def door_top(phi):
    return DOOR_TOP if DOOR_FROM <= phi < 360.0 - 1e-9 else 0.0


class Mesh:
    def __init__(self):
        self.points = []
        self.normals = []
        self.faces = []

    def vertex(self, point, normal):
        self.points.append(point)
        self.normals.append(normal)
        return len(self.points)

    def triangle(self, a, b, c):
        """Wound to face the way its corners' normals point; a sliver of no area is left out."""
        pa, pb, pc = self.points[a - 1], self.points[b - 1], self.points[c - 1]
        u = [pb[i] - pa[i] for i in range(3)]
        v = [pc[i] - pa[i] for i in range(3)]
        g = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        want = [self.normals[a - 1][i] + self.normals[b - 1][i] + self.normals[c - 1][i] for i in range(3)]
        if sum(g[i] * want[i] for i in range(3)) < 0:
            b, c = c, b
        if sum(x * x for x in g) < 1e-14:
            return
        self.faces.append((a, b, c))

    def zipper(self, left, right):
        """Joins two columns of (key, vertex) rising by key with a strip of triangles."""
        low = max(left[0][0], right[0][0]) - 1e-6
        left = [p for p in left if p[0] >= low]
        right = [p for p in right if p[0] >= low]
        i = j = 0
        while i < len(left) - 1 or j < len(right) - 1:
            if j >= len(right) - 1 or (i < len(left) - 1 and left[i + 1][0] <= right[j + 1][0]):
                self.triangle(left[i][1], right[j][1], left[i + 1][1])
                i += 1
            else:
                self.triangle(left[i][1], right[j][1], right[j + 1][1])
                j += 1


def world(rho, z, phi):
    a = math.radians(phi)
    return (rho * math.cos(a), rho * math.sin(a), z)


def shell_radius(z, phi):
    c = math.cos(math.radians(phi))
    if c > 1e-3:
        return min(OUTER, (side_underside_x(z) - 0.12) / c)
    return OUTER


def inner_normal(s, phi):
    """The profile's normal into the air (toward the axis and up)."""
    a = at_length(max(0.0, s - 1e-3))
    b = at_length(min(LENGTHS[-1], s + 1e-3))
    dr, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dr, dz)
    nr, nz = -dz / length, dr / length
    angle = math.radians(phi)
    return (nr * math.cos(angle), nr * math.sin(angle), nz)


def build():
    mesh = Mesh()
    count = int(round(360 / STEP))
    phis = [i * 360.0 / count for i in range(count)] + [360.0]
    doors = [door_top(phi) if phi < 360 else 0.0 for phi in phis]
    columns = []
    for i, phi in enumerate(phis):
        d = doors[i]
        beside = [doors[j] for j in (i - 1, i + 1) if 0 <= j < len(doors)]
        s0 = length_at_height(d) if d > 0 else 0.0
        extra = [length_at_height(x) for x in beside if x > d]
        lengths = sorted(set([s0] + [s for s in LENGTHS if s > s0 + 1e-6] + extra))
        inner = [(s, mesh.vertex(world(*at_length(s), phi), inner_normal(s, phi))) for s in lengths]
        heights = sorted(set([d] + [k * 1.0 for k in range(0, int(TOP) + 1) if k > d + 1e-6] + [TOP] +
                             [x for x in beside if x > d]))
        a = math.radians(phi)
        out = (math.cos(a), math.sin(a), 0.0)
        shell = [(z, mesh.vertex(world(shell_radius(z, phi), z, phi), out)) for z in heights]
        columns.append(dict(phi=phi, door=d, inner=inner, shell=shell))

    def jamb(column, low, high, facing):
        """The door's cut face at a column's angle, between its inside and its shell."""
        a = math.radians(column['phi'])
        normal = (-math.sin(a) * facing, math.cos(a) * facing, 0.0)
        s_low, s_high = (length_at_height(low) if low > 0 else 0.0), length_at_height(high)
        left = [(mesh.points[k - 1][2], mesh.vertex(mesh.points[k - 1], normal))
                for s, k in column['inner'] if s_low - 1e-6 <= s <= s_high + 1e-6]
        right = [(z, mesh.vertex(mesh.points[k - 1], normal))
                 for z, k in column['shell'] if low - 1e-6 <= z <= high + 1e-6]
        mesh.zipper(left, right)

    for c0, c1 in zip(columns, columns[1:]):
        mesh.zipper(c0['inner'], c1['inner'])
        mesh.zipper(c0['shell'], c1['shell'])
        if abs(c0['door'] - c1['door']) > 1.0:
            low, high = min(c0['door'], c1['door']), max(c0['door'], c1['door'])
            lower = c0 if c0['door'] < c1['door'] else c1
            jamb(lower, low, high, 1.0 if lower is c0 else -1.0)
        elif c0['door'] > 0 or c1['door'] > 0:
            down = (0.0, 0.0, -1.0)
            q = [mesh.vertex(mesh.points[x - 1], down)
                 for x in (c0['inner'][0][1], c0['shell'][0][1], c1['shell'][0][1], c1['inner'][0][1])]
            mesh.triangle(q[0], q[1], q[2])
            mesh.triangle(q[0], q[2], q[3])
        up = (0.0, 0.0, 1.0)
        q = [mesh.vertex(mesh.points[x - 1], up)
             for x in (c0['inner'][-1][1], c1['inner'][-1][1], c1['shell'][-1][1], c0['shell'][-1][1])]
        mesh.triangle(q[0], q[1], q[2])
        mesh.triangle(q[0], q[2], q[3])
    return mesh


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stunt_drum.py OUT.obj")
    mesh = build()
    with open(sys.argv[1], 'w') as out:
        out.write(HEADER)
        for p in mesh.points:
            out.write("v %.4f %.4f %.4f\n" % p)
        out.write("vt 0 0\n")
        for n in mesh.normals:
            out.write("vn %.4f %.4f %.4f\n" % n)
        for a, b, c in mesh.faces:
            out.write("f %d/1/%d %d/1/%d %d/1/%d\n" % (a, a, b, b, c, c))


if __name__ == '__main__':
    main()
