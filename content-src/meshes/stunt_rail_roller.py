#!/usr/bin/env python3
# Writes content-src/meshes/stunt_rail_roller.obj, one of the rollers set into the wheelie run's rail:
#     python3 content-src/meshes/stunt_rail_roller.py content-src/meshes/stunt_rail_roller.obj
# A drum of radius 0.45 about the Z axis from z -0.6 to 0.6, its side wrapped once round in the
# red and white stripes of the trackside picture, as the spinning post's, so that a player sees it
# turn, its ends in the picture's concrete.
import math
import sys

from stunt_roller import CONCRETE, SIDES, STRIPES, StripedMesh, angle

RADIUS = 0.45
HALF = 0.6

HEADER = """# stunt_rail_roller.obj
# A drum of radius 0.45 about the Z axis from z -0.6 to 0.6, 24 sides with smooth normals, its side
# wrapped once round in the trackside picture's red and white stripes, its ends in its concrete.
"""


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stunt_rail_roller.py OUT.obj")
    mesh = StripedMesh()
    ring = []
    for k in range(SIDES + 1):
        a = angle(k)
        n = (math.cos(a), math.sin(a), 0.0)
        x, y = RADIUS * math.cos(a), RADIUS * math.sin(a)
        ring.append((mesh.corner((x, y, -HALF), (k / SIDES, STRIPES[0]), n),
                     mesh.corner((x, y, HALF), (k / SIDES, STRIPES[1]), n)))
    for (foot, top), (foot2, top2) in zip(ring, ring[1:]):
        mesh.faces += [(foot, foot2, top2), (foot, top2, top)]
    for z, n in ((-HALF, (0.0, 0.0, -1.0)), (HALF, (0.0, 0.0, 1.0))):
        centre = mesh.corner((0.0, 0.0, z), (0.5, CONCRETE), n)
        rim = [mesh.corner((RADIUS * math.cos(angle(k)), RADIUS * math.sin(angle(k)), z),
                           (0.5 + 0.1 * math.cos(angle(k)), CONCRETE), n) for k in range(SIDES + 1)]
        for a, b in zip(rim, rim[1:]):
            mesh.faces.append((centre, b, a) if z < 0.0 else (centre, a, b))
    mesh.write(sys.argv[1], HEADER)


if __name__ == '__main__':
    main()
