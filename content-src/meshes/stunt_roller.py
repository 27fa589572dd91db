#!/usr/bin/env python3
# Writes content-src/meshes/stunt_roller.obj, the stunt park's spinning post:
#     python3 content-src/meshes/stunt_roller.py content-src/meshes/stunt_roller.obj
# A cone of radius 1.25 about the Z axis from z -1.5 narrowing toward a point at 1.5 (its object
# scales it), its side below TIP wrapped once round in the red and white stripes of the trackside
# picture so that a player sees it turn, its foot closed and its top under the wider cone of the
# still cap object in the picture's concrete, so that the cap a car lands on is what it sees.
import math
import sys

SIDES = 24
STRIPES = (0.52, 0.73)  # the rows of the trackside picture's stripes (v runs up the picture)
CONCRETE = 0.87
RADIUS = 1.25
HALF = 1.5
TIP = 0.25  # where the cap's foot rings the post
CAP_FOOT = 1.25
CAP_APEX = 1.55

HEADER = """# stunt_roller.obj
# A cone of radius 1.25 about the Z axis from z -1.5 narrowing toward a point at 1.5, 24 sides with
# smooth normals, its side up to z 0.25 wrapped once round in the trackside picture's red and white
# stripes, its foot closed and its top a cone of radius 1.25 at z 0.25 up to z 1.55 in its concrete.
"""


class StripedMesh:
    """Corners with their own picture coordinates and normals, and the triangles between them."""

    def __init__(self):
        self.points, self.uvs, self.normals, self.faces = [], [], [], []

    def corner(self, point, uv, normal):
        self.points.append(point)
        self.uvs.append(uv)
        self.normals.append(normal)
        return len(self.points)

    def write(self, path, header):
        with open(path, 'w') as out:
            out.write(header)
            for p in self.points:
                out.write("v %.5f %.5f %.5f\n" % p)
            for uv in self.uvs:
                out.write("vt %.5f %.5f\n" % uv)
            for n in self.normals:
                out.write("vn %.5f %.5f %.5f\n" % n)
            for face in self.faces:
                out.write("f " + " ".join("%d/%d/%d" % (i, i, i) for i in face) + "\n")


def angle(k):
    return 2.0 * math.pi * k / SIDES


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stunt_roller.py OUT.obj")
    mesh = StripedMesh()
    corner, faces = mesh.corner, mesh.faces

    def slanted(a, radius, height):
        slant = math.hypot(height, radius)
        return (math.cos(a) * height / slant, math.sin(a) * height / slant, radius / slant)

    tip_radius = RADIUS * (HALF - TIP) / (2.0 * HALF)
    ring = []
    for k in range(SIDES + 1):
        a = angle(k)
        n = slanted(a, RADIUS, 2.0 * HALF)
        u = k / SIDES
        ring.append((corner((RADIUS * math.cos(a), RADIUS * math.sin(a), -HALF), (u, STRIPES[0]), n),
                     corner((tip_radius * math.cos(a), tip_radius * math.sin(a), TIP), (u, STRIPES[1]), n)))
    for (foot, top), (foot2, top2) in zip(ring, ring[1:]):
        faces += [(foot, foot2, top2), (foot, top2, top)]
    n = (0.0, 0.0, -1.0)
    centre = corner((0.0, 0.0, -HALF), (0.5, CONCRETE), n)
    rim = [corner((RADIUS * math.cos(angle(k)), RADIUS * math.sin(angle(k)), -HALF),
                  (0.5 + 0.1 * math.cos(angle(k)), CONCRETE), n) for k in range(SIDES + 1)]
    for a, b in zip(rim, rim[1:]):
        faces.append((centre, b, a))
    # The underside of the cap's foot where it stands out from the post.
    inner = [corner((tip_radius * math.cos(angle(k)), tip_radius * math.sin(angle(k)), TIP), (0.5, CONCRETE), n)
             for k in range(SIDES + 1)]
    outer = [corner((CAP_FOOT * math.cos(angle(k)), CAP_FOOT * math.sin(angle(k)), TIP), (0.5, CONCRETE), n)
             for k in range(SIDES + 1)]
    for k in range(SIDES):
        faces += [(inner[k], outer[k + 1], outer[k]), (inner[k], inner[k + 1], outer[k + 1])]
    # The cap's sides, each a triangle from its foot to the apex with the normals of its slant.
    for k in range(SIDES):
        a0, a1 = angle(k), angle(k + 1)
        height = CAP_APEX - TIP
        foot = corner((CAP_FOOT * math.cos(a0), CAP_FOOT * math.sin(a0), TIP), (0.5 + 0.1 * math.cos(a0), CONCRETE),
                      slanted(a0, CAP_FOOT, height))
        foot2 = corner((CAP_FOOT * math.cos(a1), CAP_FOOT * math.sin(a1), TIP), (0.5 + 0.1 * math.cos(a1), CONCRETE),
                       slanted(a1, CAP_FOOT, height))
        apex = corner((0.0, 0.0, CAP_APEX), (0.5, CONCRETE), slanted((a0 + a1) / 2.0, CAP_FOOT, height))
        faces.append((foot, foot2, apex))
    mesh.write(sys.argv[1], HEADER)


if __name__ == '__main__':
    main()
