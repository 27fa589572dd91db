#!/usr/bin/env python3
# Writes content-src/meshes/stunt_drum.obj, the stunt park's wall-of-death drum:
#     python3 content-src/meshes/stunt_drum.py content-src/meshes/stunt_drum.obj
# The build turns the .obj into the drawn and the collision mesh as it does every mesh source.
import math
import sys

FLOOR_RADIUS = 8.5  # the flat floor inside
FILLET = 2.0  # the floor curves up into the wall on this radius
LEAN = 9.0  # degrees the wall leans out from upright
LEAN_HEIGHT = 8.0  # how high the leaning wall rises
KNEE = 3.0  # the radius on which the leaning wall turns upright
UPRIGHT = 0.0  # how high the wall then stands upright
LIP_RADIUS = 3.0  # the radius on which the wall then turns back inward ...
LIP_DEGREES = 35.0  # ... by this much
RIM = 1.5  # the lip runs on straight for this long to the rim
SHELL = 0.5  # the outer shell stands this far outside the widest radius
DOOR_FROM = 185.0  # the door, counter-clockwise from +X
DOOR_TO = 275.0
DOOR_TOP = 3.5
DOOR_RAMP = 8.0  # degrees beside the door over which the wall's foot rises from the floor
STEP = 2.5  # degrees between the columns the drum is drawn in
LONGEST = 1.0  # no stretch of the profile is drawn longer than this

HEADER = """# stunt_drum.obj
# A wall-of-death drum standing free on the floor about the origin, for a car to circle on its
# wall. Inside, from the floor (flat to radius 8.5): a curve of radius 2 rising into a wall that
# leans out 9 degrees from upright for 8, turns upright on a radius of 3 and then back inward 35
# degrees on a lip of radius 3, running on 1.5 to the rim. Outside: a shell 0.5 outside the
# widest radius, closed by a flat rim. A door 3.5 high at the floor opens the drum from 185 to 275
# degrees (counted counter-clockwise from +X); beside it, over 8 degrees, the wall's foot rises
# out of the floor as a ramp instead of ending in a step, so a wheel running onto it climbs it.
"""


def arc(start, tangent_from, tangent_to, radius, pieces):
    """A bend from `start` on `radius`, its tangent turning from `tangent_from` to `tangent_to`
    (radians from the floor: 0 along the floor outward, pi/2 straight up, beyond that inward);
    the bend's centre lies on the drum's side."""
    centre = (start[0] - radius * math.sin(tangent_from), start[1] + radius * math.cos(tangent_from))
    return [(centre[0] + radius * math.sin(tangent_from + (tangent_to - tangent_from) * k / pieces),
             centre[1] - radius * math.cos(tangent_from + (tangent_to - tangent_from) * k / pieces))
            for k in range(1, pieces + 1)]


def base_profile():
    """The inside from the floor to the rim, as (radius, height), every height above the last."""
    upright = math.radians(90.0)
    leaning = math.radians(90.0 - LEAN)
    points = [(FLOOR_RADIUS, 0.0)]
    points += arc(points[-1], 0.0, leaning, FILLET, 8)
    r, z = points[-1]
    points.append((r + LEAN_HEIGHT * math.tan(math.radians(LEAN)), z + LEAN_HEIGHT))
    points += arc(points[-1], leaning, upright, KNEE, 3)
    if UPRIGHT > 0:
        points.append((points[-1][0], points[-1][1] + UPRIGHT))
    points += arc(points[-1], upright, upright + math.radians(LIP_DEGREES), LIP_RADIUS, 6)
    r, z = points[-1]
    points.append((r - RIM * math.sin(math.radians(LIP_DEGREES)), z + RIM * math.cos(math.radians(LIP_DEGREES))))
    fine = [points[0]]
    for a, b in zip(points, points[1:]):
        pieces = max(1, int(math.ceil(math.dist(a, b) / LONGEST)))
        fine += [(a[0] + (b[0] - a[0]) * k / pieces, a[1] + (b[1] - a[1]) * k / pieces) for k in range(1, pieces + 1)]
    return fine


PROFILE = base_profile()
OUTER = max(r for r, _ in PROFILE) + SHELL
TOP = PROFILE[-1][1]


def door_opening(phi):
    """1 where the door is open below DOOR_TOP, 0 where the wall is whole, between on the ramps."""
    inside = min(phi - DOOR_FROM, DOOR_TO - phi)
    if inside >= 0:
        return 1.0
    return max(0.0, 1.0 + inside / DOOR_RAMP)


def column_profile(opening):
    """The profile at an angle whose door is `opening` open: below DOOR_TOP the wall sinks into
    the floor, a height h standing at (h - opening * DOOR_TOP) / (1 - opening), so that the foot
    rises out of the floor as a ramp; fully open, it starts at DOOR_TOP."""
    if opening <= 0.0:
        return PROFILE
    above = [p for p in PROFILE if p[1] >= DOOR_TOP]
    if opening >= 1.0:
        return [point_at_height(DOOR_TOP)] + [p for p in above if p[1] > DOOR_TOP + 1e-6]
    sunk = opening * DOOR_TOP
    below = [(r, (z - sunk) / (1.0 - opening)) for r, z in PROFILE if sunk < z < DOOR_TOP]
    return [point_at_height(sunk)[:1] + (0.0,)] + below + [point_at_height(DOOR_TOP)] + \
        [p for p in above if p[1] > DOOR_TOP + 1e-6]


def point_at_height(z):
    for a, b in zip(PROFILE, PROFILE[1:]):
        if b[1] >= z - 1e-9:
            f = 0.0 if b[1] == a[1] else (z - a[1]) / (b[1] - a[1])
            return (a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]))
    return PROFILE[-1]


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

    def write(self, path, header):
        with open(path, 'w') as out:
            out.write(header)
            for p in self.points:
                out.write("v %.4f %.4f %.4f\n" % p)
            out.write("vt 0 0\n")
            for n in self.normals:
                out.write("vn %.4f %.4f %.4f\n" % n)
            for a, b, c in self.faces:
                out.write("f %d/1/%d %d/1/%d %d/1/%d\n" % (a, a, b, b, c, c))

    def zipper(self, left, right):
        """Joins two columns of (height, vertex) rising by height with a strip of triangles."""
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


def inner_normals(profile, phi):
    """The profile's normals into the air (toward the axis and up)."""
    a = math.radians(phi)
    normals = []
    for i in range(len(profile)):
        p, q = profile[max(0, i - 1)], profile[min(len(profile) - 1, i + 1)]
        dr, dz = q[0] - p[0], q[1] - p[1]
        length = math.hypot(dr, dz)
        normals.append((-dz / length * math.cos(a), -dz / length * math.sin(a), dr / length))
    return normals


def build():
    mesh = Mesh()
    count = int(round(360 / STEP))
    phis = [i * 360.0 / count for i in range(count + 1)]
    columns = []
    for phi in phis:
        profile = column_profile(door_opening(phi % 360.0))
        inner = [(p[1], mesh.vertex(world(p[0], p[1], phi), n)) for p, n in zip(profile, inner_normals(profile, phi))]
        bottom = profile[0][1]
        heights = sorted(set([bottom] + [float(k) for k in range(0, int(TOP) + 1) if k > bottom + 1e-6] + [TOP]))
        a = math.radians(phi)
        out = (math.cos(a), math.sin(a), 0.0)
        shell = [(z, mesh.vertex(world(OUTER, z, phi), out)) for z in heights]
        columns.append(dict(phi=phi, bottom=bottom, inner=inner, shell=shell))

    def jamb(column, high, facing):
        """The wall's cut face at a column's angle, between its inside and its shell, below `high`."""
        a = math.radians(column['phi'])
        normal = (-math.sin(a) * facing, math.cos(a) * facing, 0.0)
        left = [(z, mesh.vertex(mesh.points[k - 1], normal)) for z, k in column['inner'] if z <= high + 1e-6]
        right = [(z, mesh.vertex(mesh.points[k - 1], normal)) for z, k in column['shell'] if z <= high + 1e-6]
        mesh.zipper(left, right)

    for c0, c1 in zip(columns, columns[1:]):
        mesh.zipper(c0['inner'], c1['inner'])
        mesh.zipper(c0['shell'], c1['shell'])
        if abs(c0['bottom'] - c1['bottom']) > 1e-6:
            lower = c0 if c0['bottom'] < c1['bottom'] else c1
            jamb(lower, max(c0['bottom'], c1['bottom']), 1.0 if lower is c0 else -1.0)
        elif c0['bottom'] > 0:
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
    build().write(sys.argv[1], HEADER)


if __name__ == '__main__':
    main()
