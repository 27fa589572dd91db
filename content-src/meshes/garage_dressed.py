#!/usr/bin/env python3
# Writes content-src/meshes/garage_dressed.obj, the humvee garage (garage.obj, whose boxes it
# reads) drawn with the trackside picture as the track's supports and boards are:
#     python3 content-src/meshes/garage_dressed.py content-src/meshes/garage.obj content-src/meshes/garage_dressed.obj
# Walls, roof, floors and pillars in concrete panels a metre wide, the upper floor's front edge
# and the beam over the upper door in black and yellow chevrons, the board on the roof's front in
# the chequered banner. The garage keeps garage.obj's shape to collide with.
import sys

PANEL_REPEAT = 4.0  # the concrete band's four panels repeat along this length
CONCRETE, CHEVRONS, BANNER = 0, 2, 3  # the trackside picture's bands, from its top
# Its own axes: X points down, the doors face -Y; a box is named by its extents in X and Y.
FRONT_EDGE = ((-1.35, -0.65), (-3.9, -3.6))
DOOR_BEAM = ((-4.5, -3.9), (-3.9, -3.6))
BOARD = ((-6.2, -4.8), (-4.0, -3.9))

HEADER = """# garage_dressed.obj
# The humvee garage of garage.obj (its axes: X down, the doors facing -Y), drawn with the
# trackside picture: concrete, chevrons on the upper floor's front edge and the beam over the
# upper door, the chequered banner on the board over the front. Written by garage_dressed.py.
"""


def band(b):
    """The texture rows of a trackside band's top and bottom, a little inside it."""
    top = 1.0 - b * 0.25 - 0.01
    return top, top - 0.23


def boxes(path):
    """The boxes of garage.obj, each its 24 corners, as (low, high) corners."""
    points = []
    with open(path) as source:
        for line in source:
            if line.startswith('v '):
                points.append(tuple(float(x) for x in line.split()[1:4]))
    for i in range(0, len(points) - 23, 24):
        box = points[i:i + 24]
        yield tuple(min(p[k] for p in box) for k in range(3)), tuple(max(p[k] for p in box) for k in range(3))


def same(extent, wanted):
    return all(abs(a - b) < 1e-3 for a, b in zip(extent, wanted))


def band_of(low, high):
    x, y = (low[0], high[0]), (low[1], high[1])
    if same(x, FRONT_EDGE[0]) and same(y, FRONT_EDGE[1]) or same(x, DOOR_BEAM[0]) and same(y, DOOR_BEAM[1]):
        return CHEVRONS
    if same(x, BOARD[0]) and same(y, BOARD[1]):
        return BANNER
    return CONCRETE


class Obj:
    def __init__(self):
        self.lines = []
        self.faces = []
        self.count = 0

    def face(self, corners, normal, uvs):
        """A quad of corners in order round it, wound to face along `normal`."""
        a, b, c = corners[0], corners[1], corners[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        g = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        order = [0, 1, 2, 3] if sum(g[i] * normal[i] for i in range(3)) > 0 else [0, 3, 2, 1]
        for p, uv in zip(corners, uvs):
            self.lines.append(("v %.4f %.4f %.4f" % p, "vt %.5f %.5f" % uv, "vn %.4f %.4f %.4f" % normal))
        k = [self.count + 1 + i for i in order]
        self.count += 4
        self.faces.append((k[0], k[1], k[2]))
        self.faces.append((k[0], k[2], k[3]))

    def write(self, path):
        with open(path, 'w') as out:
            out.write(HEADER)
            for kind in range(3):
                for line in self.lines:
                    out.write(line[kind] + "\n")
            for face in self.faces:
                out.write("f " + " ".join("%d/%d/%d" % (i, i, i) for i in face) + "\n")


def dress(obj, low, high):
    b = band_of(low, high)
    top, bottom = band(b)
    for axis in range(3):
        for side, at in ((-1.0, low[axis]), (1.0, high[axis])):
            normal = tuple(side if k == axis else 0.0 for k in range(3))
            others = [k for k in range(3) if k != axis]
            # The band runs across the face's shorter side and repeats along the longer one.
            size = {k: high[k] - low[k] for k in others}
            along, across = sorted(others, key=lambda k: -size[k])
            repeat = PANEL_REPEAT if b == CONCRETE else 4.0 * size[across]

            def corner(a, c):
                p = [0.0, 0.0, 0.0]
                p[axis] = at
                p[along] = (low[along], high[along])[a]
                p[across] = (low[across], high[across])[c]
                return tuple(p)

            corners = [corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)]
            u0, u1 = low[along] / repeat, high[along] / repeat
            # X points down: the band's top goes to the face's upper edge.
            v_low, v_high = (top, bottom) if across == 0 else (bottom, top)
            obj.face(corners, normal, [(u0, v_low), (u1, v_low), (u1, v_high), (u0, v_high)])


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: garage_dressed.py GARAGE.obj OUT.obj")
    obj = Obj()
    for low, high in boxes(sys.argv[1]):
        dress(obj, low, high)
    obj.write(sys.argv[2])


if __name__ == '__main__':
    main()
