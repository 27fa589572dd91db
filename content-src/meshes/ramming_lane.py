#!/usr/bin/env python3
# Writes the drawn dressing of the Wreck Gauntlet's ramming lane, about the lane's centre on the
# apron's top (x 16, y 1380, z -17.963 in the level):
#     python3 content-src/meshes/ramming_lane.py content-src/meshes
# ramming_lane_floor.obj: the lane's floor between its walls, a road with kerbs along both sides
# and a dashed middle line (the "trackroad" material). ramming_lane.obj: the rest of the apron in
# concrete slabs, its sides, the two walls and the ramp that flares the left one out toward the
# road, striped red and white toward the lane and concrete elsewhere, as the track's rails and
# supports are (the "trackside" material). Only drawn: the level keeps the apron's, the walls' and
# the ramp's own colliders.
import os
import sys

CENTRE = (16.0, 1380.0, -17.963)
APRON = (6.0, 26.0, 1262.0, 1498.0)  # x from, x to, y from, y to
APRON_DEPTH = 2.0
LANE = (12.4, 17.0, 1264.0, 1476.0)  # the floor between the walls
WALLS = ((17.0, 18.0, 1264.0, 1476.0, -1.0), (11.4, 12.4, 1402.5, 1476.0, 1.0))  # the side facing the lane
WALL_HEIGHT = 1.5
# The ramp turned so that its upright back faces the lane, flaring out toward the road: its
# centre, the way its length runs, the way its back faces, half its length and its depth.
DEFLECTOR = ((9.257, 1386.09), (-0.16939, -0.98555), (0.98555, -0.16939), 16.2346, 1.0)
LIFT = 0.004  # the floor is drawn this much above the apron's top, clear of the slab's own box
SLAB = 2.0  # concrete slabs this wide ...
SLAB_REPEAT = 8.0  # ... and the concrete band's four panels repeat along this length
STRIPE_REPEAT = 4.0  # the stripes repeat along the walls every so often
CONCRETE, STRIPES = 0, 1  # the trackside picture's bands, from its top

HEADER = """# %s
# The Wreck Gauntlet's ramming lane, drawn only, about the lane's centre on the apron's top
# (x 16, y 1380, z -17.963 in the level); written by ramming_lane.py.
"""


def band(b):
    """The texture rows of a trackside band's top and bottom, a little inside it."""
    top = 1.0 - b * 0.25 - 0.01
    return top, top - 0.23


class Obj:
    def __init__(self):
        self.points = []
        self.uvs = []
        self.normals = []
        self.faces = []

    def quad(self, corners, normal, uvs):
        """A quad of corners a-b-c-d in order round it, wound to face along `normal`."""
        base = len(self.points)
        for p, uv in zip(corners, uvs):
            self.points.append(tuple(p[i] - CENTRE[i] for i in range(3)))
            self.uvs.append(uv)
            self.normals.append(normal)
        a, b, c = corners[0], corners[1], corners[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        g = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        order = [0, 1, 2, 3] if sum(g[i] * normal[i] for i in range(3)) > 0 else [0, 3, 2, 1]
        k = [base + 1 + i for i in order]
        self.faces.append((k[0], k[1], k[2]))
        self.faces.append((k[0], k[2], k[3]))

    def triangle(self, corners, normal, uvs):
        """A triangle of corners a-b-c, wound to face along `normal`."""
        self.quad(corners + [corners[2]], normal, uvs + [uvs[2]])
        self.faces.pop()

    def write(self, path):
        with open(path, 'w') as out:
            out.write(HEADER % os.path.basename(path))
            for p in self.points:
                out.write("v %.4f %.4f %.4f\n" % p)
            for uv in self.uvs:
                out.write("vt %.5f %.5f\n" % uv)
            for n in self.normals:
                out.write("vn %.4f %.4f %.4f\n" % n)
            for face in self.faces:
                out.write("f " + " ".join("%d/%d/%d" % (i, i, i) for i in face) + "\n")


def panel_along_y(obj, x0, x1, y0, y1, z0, z1, normal, b, repeat):
    """A panel spanning y0..y1, across the band from (x0, z0) to (x1, z1): u runs along y."""
    top, bottom = band(b)
    obj.quad([(x0, y0, z0), (x0, y1, z0), (x1, y1, z1), (x1, y0, z1)], normal,
             [(y0 / repeat, bottom), (y1 / repeat, bottom), (y1 / repeat, top), (y0 / repeat, top)])


def panel_along_x(obj, x0, x1, y, z0, z1, normal, b, repeat):
    """An upright panel at `y` spanning x0..x1 and z0 (the band's bottom) to z1."""
    top, bottom = band(b)
    obj.quad([(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)], normal,
             [(x0 / repeat, bottom), (x1 / repeat, bottom), (x1 / repeat, top), (x0 / repeat, top)])


def slabs(obj, x0, x1, y0, y1, z):
    """Concrete floor slabs about SLAB wide between x0 and x1."""
    count = max(1, round((x1 - x0) / SLAB))
    for i in range(count):
        a = x0 + (x1 - x0) * i / count
        b = x0 + (x1 - x0) * (i + 1) / count
        panel_along_y(obj, a, b, y0, y1, z, z, (0.0, 0.0, 1.0), CONCRETE, SLAB_REPEAT)


def floor(path):
    x0, x1, y0, y1 = LANE
    z = CENTRE[2] + LIFT
    width = x1 - x0
    obj = Obj()
    # Kerbs along the walls, the road picture once every lane width along it.
    obj.quad([(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)], (0.0, 0.0, 1.0),
             [(0.0, y0 / width), (1.0, y0 / width), (1.0, y1 / width), (0.0, y1 / width)])
    obj.write(path)


def dressing(path):
    ax0, ax1, ay0, ay1 = APRON
    lx0, lx1, ly0, ly1 = LANE
    top = CENTRE[2] + LIFT
    foot = CENTRE[2] - APRON_DEPTH
    obj = Obj()
    slabs(obj, ax0, lx0, ay0, ay1, top)
    slabs(obj, lx1, ax1, ay0, ay1, top)
    slabs(obj, lx0, lx1, ay0, ly0, top)
    slabs(obj, lx0, lx1, ly1, ay1, top)
    # The apron's sides.
    panel_along_y(obj, ax0, ax0, ay0, ay1, foot, top, (-1.0, 0.0, 0.0), CONCRETE, SLAB_REPEAT)
    panel_along_y(obj, ax1, ax1, ay0, ay1, foot, top, (1.0, 0.0, 0.0), CONCRETE, SLAB_REPEAT)
    panel_along_x(obj, ax0, ax1, ay0, foot, top, (0.0, -1.0, 0.0), CONCRETE, SLAB_REPEAT)
    panel_along_x(obj, ax0, ax1, ay1, foot, top, (0.0, 1.0, 0.0), CONCRETE, SLAB_REPEAT)
    # The walls: stripes toward the lane, concrete on the top, the back and the ends.
    for x0, x1, y0, y1, toward in WALLS:
        z0, z1 = CENTRE[2], CENTRE[2] + WALL_HEIGHT
        face, back = (x0, x1) if toward < 0 else (x1, x0)
        panel_along_y(obj, face, face, y0, y1, z0, z1, (toward, 0.0, 0.0), STRIPES, STRIPE_REPEAT)
        panel_along_y(obj, back, back, y0, y1, z0, z1, (-toward, 0.0, 0.0), CONCRETE, SLAB_REPEAT)
        panel_along_y(obj, x0, x1, y0, y1, z1, z1, (0.0, 0.0, 1.0), CONCRETE, SLAB_REPEAT)
        panel_along_x(obj, x0, x1, y0, z0, z1, (0.0, -1.0, 0.0), CONCRETE, SLAB_REPEAT)
        panel_along_x(obj, x0, x1, y1, z0, z1, (0.0, 1.0, 0.0), CONCRETE, SLAB_REPEAT)
    deflector(obj)
    obj.write(path)


def deflector(obj):
    """The ramp by the lane's left wall: its upright back striped, its slope and ends concrete."""
    (cx, cy), (lx, ly), (fx, fy), half, depth = DEFLECTOR
    z0, z1 = CENTRE[2], CENTRE[2] + WALL_HEIGHT

    def at(along, out, z):
        return (cx + lx * along + fx * out, cy + ly * along + fy * out, z)

    s_top, s_bottom = band(STRIPES)
    c_top, c_bottom = band(CONCRETE)
    u = 2.0 * half / STRIPE_REPEAT
    obj.quad([at(-half, depth / 2, z0), at(half, depth / 2, z0), at(half, depth / 2, z1), at(-half, depth / 2, z1)],
             (fx, fy, 0.0), [(0.0, s_bottom), (u, s_bottom), (u, s_top), (0.0, s_top)])
    slope = (-fx * WALL_HEIGHT, -fy * WALL_HEIGHT, depth)
    length = sum(x * x for x in slope) ** 0.5
    u = 2.0 * half / SLAB_REPEAT
    obj.quad([at(-half, -depth / 2, z0), at(half, -depth / 2, z0), at(half, depth / 2, z1), at(-half, depth / 2, z1)],
             tuple(x / length for x in slope), [(0.0, c_bottom), (u, c_bottom), (u, c_top), (0.0, c_top)])
    for end in (-half, half):
        obj.triangle([at(end, -depth / 2, z0), at(end, depth / 2, z0), at(end, depth / 2, z1)],
                     (lx * end / half, ly * end / half, 0.0), [(0.0, c_bottom), (0.25, c_bottom), (0.25, c_top)])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: ramming_lane.py OUT_DIR")
    floor(os.path.join(sys.argv[1], "ramming_lane_floor.obj"))
    dressing(os.path.join(sys.argv[1], "ramming_lane.obj"))


if __name__ == '__main__':
    main()
