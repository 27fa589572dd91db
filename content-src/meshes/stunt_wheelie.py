#!/usr/bin/env python3
# Writes content-src/meshes/stunt_wheelie.obj, the stunt park's wheelie run:
#     python3 content-src/meshes/stunt_wheelie.py content-src/meshes/stunt_wheelie.obj
# The build turns the .obj into the drawn and the collision mesh as it does every mesh source.
#
# A car cannot hold its nose up on its rear wheels for long by itself, so the run holds the car
# instead: its body slides on a slick rail (the spine) high enough that the wheels hang clear of
# the ground, and rows of ridges under the wheels' tracks come within reach of the wheels' rays
# by turns. A ridge touches the rear wheels while the front wheels hang over a gap, and the front
# ones while the rear ones do, never three wheels at once, so the trick never closes; the ridges'
# tops lean 22 degrees across the lane, so a wheel on one leans away from its surface as far as a
# wheelie asks (more than 18) but less than a nose or side wheelie would (25 and 28): the ride
# scores as one wheelie. The rear wheels drive the car on whenever they touch; a wheel always
# touches, so the car's body slides on the spine with the light friction of a car on its wheels.
# Past its mouth the lane stands on nothing high enough for a car on the floor to drive under it,
# so it parts nothing of the park's floor.
import math
import sys

from stunt_drum import Mesh

WHEELBASE = 2.8  # the car's front and rear wheels stand this far apart along the lane
HALF = 1.035  # the lane's half-width between the walls' inner faces
GUIDE = 29.0  # the left wall reaches back this far before the mouth, a rail for a car to run along
FLARE = 2.4  # at the mouth the right wall stands this much further out ...
FLARE_LENGTH = 20.0  # ... and curves in to the lane over this length
LIP = 0.9  # before the mouth the right wall turns out this much more ...
LIP_LENGTH = 5.0  # ... over this length, so that most cars steered a little short of the rail meet
# the wall's side and glance into the lane instead of stopping on its end
RECESS = 0.3  # before the mouth the rail's face stands back this far over this stretch (y), where
RECESSED = (-7.6, -2.0)  # spinning rollers stand in it with their faces on the rail's line, so that
# a car nosed into the rail there is carried along it; the stretch ends at the last roller's middle,
# inside it, leaving no step there to catch the corner of a car turned into the rail
NOSE_SIDES = 6  # each wall's start is rounded in this many pieces, for a car to slide round it
THICK = 0.5
HEIGHT = 2.0  # of the walls: 0.4 over the top of a car on the spine
RAMP = 6.0  # the deck rises from the lane's floor over this length ...
DECK = 0.6  # ... to this height, at which the car's body rides just above the spine
DECK_END = 22.0  # where the deck stops under the wheels and the ridges start
SPINE_HALF = 0.45
SPINE = 1.0  # the spine's top over the lane's floor: the car's body rests on it, its wheels' rays
# reach down to 0.35
SPINE_RISE = 2.0  # the spine climbs out of the deck over this length, ending 1 before its end
RIDGES = 112.0  # the length of the ridged lane
LANDING = 3.0  # after the ridges a deck as high as the first takes all four wheels again ...
EXIT = 16.0  # ... and comes down to the floor over this length
LIFT = 3.0  # the lane's floor stands this high over the park's from y 20, so cars cross under it
# with the chase camera behind them at nearly its height on open ground ...
LIFT_LENGTH = 20.0  # ... rising to it from the mouth over this length
PLATE = 0.2  # the lane's floor under the ridges
DECK_PLATE = 0.3  # the decks' thickness
TRACK = 0.8  # the wheels' rays fall this far either side of the lane's axis
REACH = 0.55  # a ridge's top on a wheel's track over the lane's floor: 0.2 within the ray's reach
LEAN = math.radians(22.0)
INNER = 0.5  # a ridge runs from the spine's side (with a gap) to under the wall
PERIOD = 2.0 * WHEELBASE
# Along each period: the left ridge takes 0.6 more than half of it, so a rear wheel and the front
# wheel on its side overlap on it by 0.6; the right ridge stands clear by 0.3 of both ends of the
# left rear wheel's wheelie stretch (the left front wheel up), so that four or three wheels never
# touch together.
LEFT_RIDGE = (0.0, WHEELBASE + 0.6)
RIGHT_RIDGE = (0.6 + 0.3, WHEELBASE - 0.3)
LAND = DECK_END + RIDGES
END = LAND + LANDING + EXIT

HEADER = """# stunt_wheelie.obj
# A lane 2.07 wide along +Y from the origin between two walls 2.0 high, 153 long, standing 3.0
# over the floor from y 20 to 137 (its underside at 2.8): the left wall (inner face at x -1.035)
# starts 29 before the origin on the floor, a rail to run along (its face stands back 0.3 from y -7.6
# to -2, where rollers stand in it), and the right one curves in from
# 2.4 further out at the mouth (y 0) to the lane by y 20 (a half cosine); before the mouth the
# right wall turns out 0.9 more over 5 (a half cosine again), so it starts at y -5 with its inner
# face at x 4.335. Both walls' starts are rounded. A deck rises from the
# floor at the mouth to 3.6 by y 20 and ends at y 22; a slick spine 0.9 wide climbs out of it from
# y 19 to a top at 4.0 from y 21 to 135 and sinks into a landing deck at 3.6 from y 134 to 137,
# which comes down to the floor by 153. Beside the spine, under the wheels' tracks (x -0.8 and
# 0.8), ridges every 5.6 from y 22 to 134 on the lane's floor at 3.0, whose tops stand at 3.55 on
# the tracks and lean 22 degrees down toward the walls: on the left 3.4 long from the start of
# each period, on the right 1.4 long from 0.9 into it.
"""


def inner(y):
    """The distance of a wall's inner face from the lane's axis at `y`."""
    if y >= FLARE_LENGTH:
        return HALF
    if y < 0.0:
        return HALF + FLARE + LIP * half_cosine(-y / LIP_LENGTH)
    return HALF + FLARE * (1.0 + math.cos(math.pi * y / FLARE_LENGTH)) / 2.0


def sub(a, b):
    return tuple(a[i] - b[i] for i in range(3))


def cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v) if length > 1e-12 else (0.0, 0.0, 1.0)


def face(mesh, corners, centre):
    """A flat polygon of three or four corners, its normal facing away from `centre`."""
    n = unit(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
    middle = tuple(sum(p[i] for p in corners) / len(corners) for i in range(3))
    if sum(n[i] * (middle[i] - centre[i]) for i in range(3)) < 0.0:
        n = tuple(-c for c in n)
    ids = [mesh.vertex(p, n) for p in corners]
    for i in range(1, len(ids) - 1):
        mesh.triangle(ids[0], ids[i], ids[i + 1])


def extrude(mesh, stations, capped=True):
    """A solid through `stations`, each (y, [(x, z), ...]) of one convex outline of as many
    corners, capped at both ends (at the last alone when not `capped`)."""
    for (y0, a), (y1, b) in zip(stations, stations[1:]):
        centre = (sum(p[0] for p in a + b) / (2 * len(a)), (y0 + y1) / 2.0,
                  sum(p[1] for p in a + b) / (2 * len(a)))
        for i in range(len(a)):
            j = (i + 1) % len(a)
            face(mesh, [(a[i][0], y0, a[i][1]), (a[j][0], y0, a[j][1]),
                        (b[j][0], y1, b[j][1]), (b[i][0], y1, b[i][1])], centre)
    ends = ((stations[0], stations[1]), (stations[-1], stations[-2])) if capped else ((stations[-1], stations[-2]),)
    for (y, outline), (y_in, _) in ends:
        centre = (sum(p[0] for p in outline) / len(outline), y_in,
                  sum(p[1] for p in outline) / len(outline))
        face(mesh, [(x, y, z) for x, z in outline], centre)


def rect(x0, x1, z0, z1):
    return [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]


def flare_stations(length):
    ys = [k * 0.5 for k in range(int(FLARE_LENGTH / 0.5) + 1)]
    return ys + [length]


def half_cosine(t):
    """0 at t 0 rising to 1 at t 1 with no corner at either end."""
    t = min(max(t, 0.0), 1.0)
    return (1.0 - math.cos(math.pi * t)) / 2.0


def level(y):
    """Where the lane's floor would stand at `y`: the floor from which its parts are measured."""
    if y <= LAND + LANDING:
        return LIFT * half_cosine(y / LIFT_LENGTH)
    return LIFT * (1.0 - half_cosine((y - LAND - LANDING) / EXIT))


def deck_top(y):
    """The top of the deck the wheels run on at the mouth and at the landing."""
    if y <= DECK_END:
        return level(y) + DECK * half_cosine(y / RAMP)
    return level(y) + DECK * half_cosine((END - y) / RAMP)


def underside(y):
    if y < 0.0:
        return 0.0
    if LIFT_LENGTH <= y <= LAND + LANDING:
        return LIFT - PLATE
    return max(deck_top(y) - DECK_PLATE, 0.0)


def stations(y0, y1):
    """Stations every 0.5 from y0 to y1 and at both ends."""
    ys = [y0 + k * 0.5 for k in range(int((y1 - y0) / 0.5) + 1)]
    return sorted(set(ys + [y1]))


def lane_ys():
    return sorted(set(stations(0.0, DECK_END) + stations(LAND, END)))


def nose(mesh, middle, y):
    """A wall's start on the floor at `y`, rounded: a half round in plan between its inner and
    outer faces about x `middle`, its top closed."""
    radius = THICK / 2.0
    up = (0.0, 0.0, 1.0)
    ring = []
    for k in range(NOSE_SIDES + 1):
        a = math.pi * k / NOSE_SIDES
        n = (math.cos(a), -math.sin(a), 0.0)
        x, y_at = middle + radius * n[0], y + radius * n[1]
        ring.append((mesh.vertex((x, y_at, 0.0), n), mesh.vertex((x, y_at, HEIGHT), n),
                     mesh.vertex((x, y_at, HEIGHT), up)))
    centre_top = mesh.vertex((middle, y, HEIGHT), up)
    for (foot, top, lid), (foot2, top2, lid2) in zip(ring, ring[1:]):
        mesh.triangle(foot, top, top2)
        mesh.triangle(foot, top2, foot2)
        mesh.triangle(centre_top, lid, lid2)


def walls(mesh):
    """The walls stand on the lane's underside, so that they stand over the floor where it does."""
    def left(y, recess=0.0):
        return (y, rect(-HALF - THICK, -HALF - recess, underside(y), level(max(y, 0.0)) + HEIGHT))

    start, end = RECESSED
    extrude(mesh, [left(-GUIDE), left(start), left(start, RECESS), left(end, RECESS), left(end)] +
            [left(y) for y in lane_ys()], capped=False)
    nose(mesh, -HALF - THICK / 2.0, -GUIDE)
    right = sorted(set(stations(-LIP_LENGTH, 0.0) + lane_ys()))
    extrude(mesh, [(y, rect(inner(y), inner(y) + THICK, underside(y), level(max(y, 0.0)) + HEIGHT)) for y in right],
            capped=False)
    nose(mesh, inner(-LIP_LENGTH) + THICK / 2.0, -LIP_LENGTH)


def decks(mesh):
    for ys in (stations(0.0, DECK_END), stations(LAND, END)):
        extrude(mesh, [(y, rect(-HALF, inner(y), underside(y), max(deck_top(y), 0.001))) for y in ys])
    extrude(mesh, [(y, rect(-HALF, HALF, LIFT - PLATE, LIFT)) for y in (DECK_END, LAND)])


def spine(mesh):
    tops = [(DECK_END - SPINE_RISE - 1.0, DECK), (DECK_END - 1.0, SPINE), (LAND + 1.0, SPINE),
            (LAND + 2.0, DECK - 0.1)]
    extrude(mesh, [(y, rect(-SPINE_HALF, SPINE_HALF, LIFT - PLATE, LIFT + top)) for y, top in tops])


def ridge(mesh, side, y0, y1):
    """One ridge under the wheels' track on `side` (-1 left, 1 right) from y0 to y1."""
    rise = math.tan(LEAN)
    near, far = INNER, HALF + 0.1
    top_near = REACH + (TRACK - near) * rise
    top_far = REACH - (far - TRACK) * rise
    outline = [(side * near, LIFT), (side * far, LIFT), (side * far, LIFT + top_far),
               (side * near, LIFT + top_near)]
    extrude(mesh, [(y0, outline), (y1, outline)])


def ridges(mesh):
    start = 0.0
    while start + PERIOD <= RIDGES + 1e-6:
        for side, (a, b) in ((-1, LEFT_RIDGE), (1, RIGHT_RIDGE)):
            ridge(mesh, side, DECK_END + start + a, DECK_END + start + b)
        start += PERIOD


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stunt_wheelie.py OUT.obj")
    mesh = Mesh()
    walls(mesh)
    decks(mesh)
    spine(mesh)
    ridges(mesh)
    mesh.write(sys.argv[1], HEADER)


if __name__ == '__main__':
    main()
