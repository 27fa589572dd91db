#!/usr/bin/env python3
# Writes content-src/meshes/stunt_chute.obj, the slick-walled chute that lines a car up with the
# stunt park's drum door:
#     python3 content-src/meshes/stunt_chute.py content-src/meshes/stunt_chute.obj
# The build turns the .obj into the drawn and the collision mesh as it does every mesh source.
import math
import sys

from stunt_drum import Mesh

HALF = 1.035  # the lane's half-width between the walls' inner faces
FLARE = 2.4  # at the mouth each wall stands this much further out ...
FLARE_LENGTH = 20.0  # ... and curves in to the lane over this length, with no corner at either end
LIP = 2.0  # before the mouth each wall turns out by this much more ...
LIP_LENGTH = 12.0  # ... over this length, so that a car landing wide meets a wall's side, never its end
NOSE_SIDES = 6  # the wall's first end is rounded in this many pieces
LEFT_LENGTH = 48.0  # the left (-X) wall runs on to the drum's door jamb
RIGHT_LENGTH = 45.0  # the right wall stops short of the drum's floor
THICK = 0.5
HEIGHT = 1.5
STEP = 0.5  # the flare is drawn in lengths of this much

HEADER = """# stunt_chute.obj
# Two walls 1.5 high and 0.5 thick along +Y from the origin: a lane 2.07 wide between them
# (inner faces at x -1.035 and 1.035), whose mouth at y 0 stands 2.4 wider on each side and
# curves in to the lane by y 20 (a half cosine, so the wall has no corner). Before the mouth each
# wall turns out by 2 more over 12 (a half cosine again), so the walls start at y -12 with their
# inner faces 5.435 either side, each start rounded. The left wall runs to y 48, the right to
# y 45, where they are cut square.
"""


def inner(y):
    """The distance of a wall's inner face from the lane's axis at `y`."""
    if y >= FLARE_LENGTH:
        return HALF
    if y < 0.0:
        return HALF + FLARE + LIP * (1.0 - math.cos(math.pi * y / LIP_LENGTH)) / 2.0
    return HALF + FLARE * (1.0 + math.cos(math.pi * y / FLARE_LENGTH)) / 2.0


def stations(length):
    first = -int(LIP_LENGTH / STEP)
    ys = [k * STEP for k in range(first, int(FLARE_LENGTH / STEP) + 1)]
    return ys + [length]


def nose(mesh, side, y):
    """The wall's first end, rounded: a half round in plan between its inner and outer faces,
    its top closed."""
    middle = side * (inner(y) + THICK / 2.0)
    radius = THICK / 2.0
    up = (0.0, 0.0, 1.0)
    centre_top = mesh.vertex((middle, y, HEIGHT), up)
    ring = []
    for k in range(NOSE_SIDES + 1):
        a = math.pi * k / NOSE_SIDES  # from the inner face round the front to the outer face
        n = (-side * math.cos(a), -math.sin(a), 0.0)
        p = (middle + radius * n[0], y + radius * n[1])
        ring.append((mesh.vertex((p[0], p[1], 0.0), n), mesh.vertex((p[0], p[1], HEIGHT), n),
                     mesh.vertex((p[0], p[1], HEIGHT), up)))
    for (foot, top, _), (foot2, top2, _) in zip(ring, ring[1:]):
        mesh.triangle(foot, top, top2)
        mesh.triangle(foot, top2, foot2)
    for (_, _, lid), (_, _, lid2) in zip(ring, ring[1:]):
        mesh.triangle(centre_top, lid, lid2)


def wall(mesh, side, length):
    """One wall; `side` -1 for the left, 1 for the right."""
    ys = stations(length)
    faces = []  # per station: inner foot, inner top, outer top, outer foot, with their normals
    for i, y in enumerate(ys):
        y0, y1 = ys[max(0, i - 1)], ys[min(len(ys) - 1, i + 1)]
        # The face runs along (side * inner'(y), 1), so its normal into the lane is (-side, inner'(y)):
        # both walls' flares face back toward the mouth.
        slope = (inner(y1) - inner(y0)) / (y1 - y0)
        length_n = math.hypot(1.0, slope)
        toward = (-side / length_n, slope / length_n, 0.0)
        away = (-toward[0], -toward[1], 0.0)
        x_in = side * inner(y)
        x_out = x_in + side * THICK
        up = (0.0, 0.0, 1.0)
        faces.append(dict(
            inner=[mesh.vertex((x_in, y, 0.0), toward), mesh.vertex((x_in, y, HEIGHT), toward)],
            top=[mesh.vertex((x_in, y, HEIGHT), up), mesh.vertex((x_out, y, HEIGHT), up)],
            outer=[mesh.vertex((x_out, y, HEIGHT), away), mesh.vertex((x_out, y, 0.0), away)]))
    for a, b in zip(faces, faces[1:]):
        for part in ('inner', 'top', 'outer'):
            p, q = a[part], b[part]
            mesh.triangle(p[0], p[1], q[1])
            mesh.triangle(p[0], q[1], q[0])
    nose(mesh, side, ys[0])
    y = ys[-1]
    n = (0.0, 1.0, 0.0)
    x_in = side * inner(y)
    x_out = x_in + side * THICK
    c = [mesh.vertex(p, n) for p in ((x_in, y, 0.0), (x_in, y, HEIGHT), (x_out, y, HEIGHT), (x_out, y, 0.0))]
    mesh.triangle(c[0], c[1], c[2])
    mesh.triangle(c[0], c[2], c[3])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stunt_chute.py OUT.obj")
    mesh = Mesh()
    wall(mesh, -1, LEFT_LENGTH)
    wall(mesh, 1, RIGHT_LENGTH)
    mesh.write(sys.argv[1], HEADER)

if __name__ == '__main__':
    main()
