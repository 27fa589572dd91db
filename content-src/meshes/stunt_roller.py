#!/usr/bin/env python3
# Writes content-src/meshes/stunt_roller.obj, the stunt park's spinning post:
#     python3 content-src/meshes/stunt_roller.py content-src/meshes/stunt_roller.obj
# A post of radius 1 about the Z axis from z -1 to 1 (its object scales it), wrapped once round in
# the red and white stripes of the trackside picture so that a player sees it turn, its foot closed
# and its top a cone CAP high in the picture's concrete (the cone the cap object collides with).
import math
import sys

SIDES = 24
STRIPES = (0.52, 0.73)  # the rows of the trackside picture's stripes (v runs up the picture)
CONCRETE = 0.87
CAP = 0.4  # the cone's height over the post's top

HEADER = """# stunt_roller.obj
# A post of radius 1 about the Z axis from z -1 to 1, 24 sides with smooth normals, its side
# wrapped once round in the trackside picture's red and white stripes, its foot closed and its top
# a cone 0.4 high in its concrete.
"""


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stunt_roller.py OUT.obj")
    points, uvs, normals, faces = [], [], [], []

    def corner(point, uv, normal):
        points.append(point)
        uvs.append(uv)
        normals.append(normal)
        return len(points)

    ring = []
    for k in range(SIDES + 1):
        a = 2.0 * math.pi * k / SIDES
        n = (math.cos(a), math.sin(a), 0.0)
        u = k / SIDES
        ring.append((corner((n[0], n[1], -1.0), (u, STRIPES[0]), n), corner((n[0], n[1], 1.0), (u, STRIPES[1]), n)))
    for (foot, top), (foot2, top2) in zip(ring, ring[1:]):
        faces += [(foot, foot2, top2), (foot, top2, top)]
    n = (0.0, 0.0, -1.0)
    centre = corner((0.0, 0.0, -1.0), (0.5, CONCRETE), n)
    rim = [corner((math.cos(2.0 * math.pi * k / SIDES), math.sin(2.0 * math.pi * k / SIDES), -1.0),
                  (0.5 + 0.1 * math.cos(2.0 * math.pi * k / SIDES), CONCRETE), n) for k in range(SIDES + 1)]
    for a, b in zip(rim, rim[1:]):
        faces.append((centre, b, a))
    # The cone's sides, each a triangle from the rim to the apex with the normals of its slant.
    slant = math.hypot(1.0, CAP)
    for k in range(SIDES):
        a0, a1 = 2.0 * math.pi * k / SIDES, 2.0 * math.pi * (k + 1) / SIDES
        normal = lambda a: (math.cos(a) * CAP / slant, math.sin(a) * CAP / slant, 1.0 / slant)
        foot = corner((math.cos(a0), math.sin(a0), 1.0), (0.5 + 0.1 * math.cos(a0), CONCRETE), normal(a0))
        foot2 = corner((math.cos(a1), math.sin(a1), 1.0), (0.5 + 0.1 * math.cos(a1), CONCRETE), normal(a1))
        apex = corner((0.0, 0.0, 1.0 + CAP), (0.5, CONCRETE), normal((a0 + a1) / 2.0))
        faces.append((foot, foot2, apex))
    with open(sys.argv[1], 'w') as out:
        out.write(HEADER)
        for p in points:
            out.write("v %.5f %.5f %.5f\n" % p)
        for uv in uvs:
            out.write("vt %.5f %.5f\n" % uv)
        for n in normals:
            out.write("vn %.5f %.5f %.5f\n" % n)
        for face in faces:
            out.write("f " + " ".join("%d/%d/%d" % (i, i, i) for i in face) + "\n")


if __name__ == '__main__':
    main()
