#!/usr/bin/env python3
"""Plays named sets of drives in the stunt park and prints what a player meets in each: the
figures the park's guide in docs/playing.md gives.

Each drive is played as tests/e2e does (the game started in StuntLevel on a one-level set, at a
fixed step, "GO!" on frame 282), its objects printed every 10 frames; nothing is drawn at random,
and a game plays a drive the same every time, so two runs of a set give the same figures. The sets:
  mouth        60 drives: gas from "GO!", left from 285, 290, 295 or 300 held 8 to 22 frames
  fine         324 drives: gas from "GO!", left from 284 to 301 held 6 to 23 frames
  post-jumps   132 drives: left from 285, 290, 295 or 300 held 9, 11 or 13 frames, a jump on one
               of the frames 380 to 410 (every third one)
  flips        132 drives: the three climbs of the quarter pipe (the wheelie run's drive, the way
               up, the wheelie run's drive boosted), each with a backflip (Q with W) or a frontflip
               (Q with S, the gas let go) held 80 frames from 0 to 63 frames (every third) before
               the climb's top, then the gas held
  walls        30 drives: gas from "GO!", right or left from 330 held 6 to 30 frames (every sixth
               frame), the boost held from 400, 430 or 460, toward the side walls
  spine-resets 23 drives: the wheelie run's drive, a soft reset on one of the frames 460 to 900
               (every 20th), the gas held on
  left-wall    9 drives: left from 300 held 15, 16 or 17 frames, a jump on 408, 409 or 410, near
               the jump that leaves the car astride the wheelie run's left wall
A drive that stands still 2 s with the gas held in post-jumps, spine-resets or left-wall (there
astride the wall) is played again
with, 30 frames after it was first still, a soft reset, a steer, a jump, the boost, reversing or
the hard reset, to tell which of them frees it; twelve flips left standing on the quarter pipe's face are
played again with three ways off it.

Usage: scripts/stunt-park-survey.py SET... [--jobs N] [--list]
  --list  also prints each drive's outcome
Needs build/game/tarvic (or the game named by TARVIC_GAME) and Xvfb.
"""
import argparse
import concurrent.futures
import importlib.util
import math
import os
import re
import shutil
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_spec = importlib.util.spec_from_file_location('steer_drive', os.path.join(ROOT, 'scripts', 'steer-drive.py'))
steer_drive = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(steer_drive)

GO = 282
POST = (-2.315, 26.0)
EARNED = '[achievement] 37 "Wheelie of Fortune" earned'
STILL = '[car] still for 2 s with the gas held'
# The wheelie run's drive: gas from "GO!", half a second of left onto the rail.
WHEELIE_RUN = [(283, 'key_W'), (290, 'key_A key_W'), (320, 'key_W')]
WAY_UP = [(283, 'key_W'), (420, 'key_A key_W'), (450, 'key_W'), (470, 'key_D key_W'), (500, 'key_W'),
          (530, 'key_D key_W'), (533, 'key_W'), (660, 'key_A key_W'), (676, 'key_W'), (686, 'key_D key_W'),
          (700, 'key_W'), (728, 'key_D key_W'), (748, 'key_W'), (768, 'key_A key_W'), (788, 'key_W'),
          (800, 'key_A key_W'), (820, 'key_W'), (823, 'key_D key_W'), (849, 'key_W')]
BOOSTED = WHEELIE_RUN + [(950, 'key_SHIFT key_W'), (1060, 'key_W')]
# Each climb of the quarter pipe and the frame it tops out on.
CLIMBS = [('wheelie-run', WHEELIE_RUN, 1190), ('way-up', WAY_UP, 980), ('boosted', BOOSTED, 1160)]


class Drive:
    def __init__(self, name, events, frames):
        self.name, self.events, self.frames = name, sorted(events), frames


class Played:
    """A drive's car and chase camera every 10 frames, and its car's log lines by frame."""

    def __init__(self, drive, log):
        self.drive = drive
        self.samples = []
        self.lines = []
        frame = 0
        for line in log.split('\n'):
            m = re.match(r'After frame (\d+): Object tree', line)
            if m:
                frame = int(m.group(1))
                self.samples.append({'frame': frame})
                continue
            m = re.match(r'object #\d+ "([^"]*)" blueprint "([^"]*)" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\)', line)
            if m and self.samples:
                place = tuple(map(float, m.groups()[2:]))
                if m.group(1) == 'Car':
                    self.samples[-1]['car'] = place
                elif m.group(2) == 'ChaseCamera' and 'camera' not in self.samples[-1]:
                    self.samples[-1]['camera'] = place
            elif line.startswith('[car]') or line.startswith('[achievement]'):
                self.lines.append((frame, line))
        self.samples = [s for s in self.samples if s['frame'] > GO and 'car' in s]

    def cars(self):
        return [s['car'] for s in self.samples]

    def has(self, text):
        return any(text in line for _, line in self.lines)

    def died(self):
        return self.has('[car] death')

    def death_place(self):
        """Where the car was last seen before its first death, or None."""
        frame = next((f for f, line in self.lines if line.startswith('[car] death')), None)
        before = [s['car'] for s in self.samples if frame is not None and s['frame'] <= frame]
        return before[-1] if before else None

    def still_at(self):
        """Where and on which frame the car was first still 2 s with the gas held, or None."""
        for frame, line in self.lines:
            if line.startswith(STILL):
                before = [s for s in self.samples if s['frame'] <= frame]
                return frame, (before[-1] if before else self.samples[0])['car']
        return None

    def in_the_lane(self):
        return any(y > 40.0 and abs(x + 6.9) < 1.0 and z > 1.0 for x, y, z in self.cars())

    def seconds_crawling_by_the_post(self):
        frames = 0
        cars = self.cars()
        for before, car in zip(cars, cars[1:]):
            if (math.hypot(car[0] - POST[0], car[1] - POST[1]) < 4.0 and
                    math.dist(car, before) * 6.0 < 2.0):
                frames += 10
        return frames / 60.0


def play(drive):
    folder = tempfile.mkdtemp(prefix='stunt-park-survey-')
    try:
        os.makedirs(os.path.join(folder, 'home'))
        data = steer_drive.one_level_tree(folder, 'stunt_1', 'stunts', 'StuntLevel')
        _, log = steer_drive.play(folder, data, drive.events, drive.frames)
    finally:
        shutil.rmtree(folder)
    played = Played(drive, log)
    if not played.samples:
        raise RuntimeError('%s: the game printed no car; its log ends:\n%s' % (drive.name, log[-2000:]))
    return played


def play_all(drives, jobs):
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(play, drives))


def steered(start, hold, jump=0):
    events = [(283, 'key_W'), (start, 'key_A key_W'), (start + hold, 'key_W')]
    if jump:
        events += [(jump, 'key_SPACE key_W'), (jump + 2, 'key_W')]
    return events


def names(played):
    return ', '.join(p.drive.name for p in played) or 'none'


def report(title, total, groups):
    print('%s (%d drives):' % (title, total))
    for label, members in groups:
        print('  %3d %s: %s' % (len(members), label, names(members) if len(members) <= 12 else '...'))


# --- the sets ---

def mouth(jobs):
    drives = [Drive('left %d/%d' % (start, hold), steered(start, hold), 1100)
              for start in (285, 290, 295, 300) for hold in range(8, 23)]
    played = play_all(drives, jobs)
    report('mouth: gas from "GO!", left from 285 to 300 held 8 to 22 frames', len(played), [
        ('earn Wheelie of Fortune', [p for p in played if p.has(EARNED)]),
        ('stand still 2 s with the gas held', [p for p in played if p.still_at()]),
        ('crawl by the post for a second or more', [p for p in played if p.seconds_crawling_by_the_post() >= 1.0]),
        ('never ride the run (pass the mouth on its right)', [p for p in played if not p.in_the_lane()]),
        ('die', [p for p in played if p.died()])])
    return played


def fine(jobs):
    drives = [Drive('left %d/%d' % (start, hold), steered(start, hold), 700)
              for start in range(284, 302) for hold in range(6, 24)]
    played = play_all(drives, jobs)
    near_the_mouth = [p for p in played if p.still_at() and p.still_at()[1][1] < 40.0]
    report('fine: gas from "GO!", left from 284 to 301 held 6 to 23 frames', len(played), [
        ('stand still 2 s with the gas held short of y 40 (at the rail, the post or the mouth)', near_the_mouth),
        ('ride the run', [p for p in played if p.in_the_lane()]),
        ('die', [p for p in played if p.died()])])
    return played


def freed(played, then, jobs):
    """The stuck drives played again with each way out; prints which frees them."""
    stuck = [p for p in played if p.still_at()]
    if not stuck:
        return
    ways = [('soft reset', [(0, 'key_R key_W'), (2, 'key_W')]),
            ('steer left 20 frames', [(0, 'key_A key_W'), (20, 'key_W')]),
            ('steer right 20 frames', [(0, 'key_D key_W'), (20, 'key_W')]),
            ('jump', [(0, 'key_SPACE key_W'), (2, 'key_W')]),
            ('boost 1 s', [(0, 'key_SHIFT key_W'), (60, 'key_W')]),
            ('reverse 1 s steering right, then the gas', [(0, 'key_S key_D'), (60, 'key_W')]),
            ('hard reset', [(0, 'key_BACK'), (2, ''), (60, 'key_W')])]
    drives = []
    for p in stuck:
        frame = p.still_at()[0] + 30
        kept = [(f, keys) for f, keys in p.drive.events if f < frame]
        for way, keys in ways:
            drives.append(Drive('%s, %s on %d' % (p.drive.name, way, frame),
                                kept + [(frame + f, k) for f, k in keys], frame + then))
    again = play_all(drives, jobs)
    print('  each still car again, 30 frames after it was first still (freed: %d frames later it is '
          'more than 3 from where it stood):' % then)
    frees = [0] * len(ways)
    for i, p in enumerate(stuck):
        tries = again[i * len(ways):(i + 1) * len(ways)]
        frame, car = p.still_at()
        verdicts = []
        for w, ((label, _), t) in enumerate(zip(ways, tries)):
            moved = math.dist(t.cars()[-1], car) > 3.0
            frees[w] += 1 if moved else 0
            verdicts.append('%s %s' % (label, 'frees it' if moved else 'leaves it'))
        print('    %s (still at (%.1f, %.1f, %.1f) on %d): %s' % (p.drive.name, *car, frame, '; '.join(verdicts)))
    print('  of the %d: %s' % (len(stuck), ', '.join('%s frees %d' % (label, n) for (label, _), n in zip(ways, frees))))


# Where a car stands still by the start, each place tried in turn.
STILL_PLACES = [
    ('on its side or perched (its centre more than 1.5 high)', lambda x, y, z: z > 1.5),
    ('nosed into the rail along the road', lambda x, y, z: x < -5.0 and y < 24.0),
    ('nosed into the start road\'s right kerb', lambda x, y, z: x > 5.0 and y < 30.0),
    ('in the run\'s mouth by the post', lambda x, y, z: x < 0.0 and 24.0 <= y < 40.0),
    ('elsewhere', lambda x, y, z: True)]


def still_where(played, where):
    return [p for p in played if p.still_at() and where(*p.still_at()[1])]


def still_places(played):
    groups = [(label, []) for label, _ in STILL_PLACES]
    for p in played:
        if p.still_at():
            place = p.still_at()[1]
            next(members for (_, where), (_, members) in zip(STILL_PLACES, groups) if where(*place)).append(p)
    return [('of them ' + label, members) for label, members in groups]


def post_jumps(jobs):
    drives = [Drive('left %d/%d jump %d' % (start, hold, jump), steered(start, hold, jump), 900)
              for start in (285, 290, 295, 300) for hold in (9, 11, 13) for jump in range(380, 411, 3)]
    played = play_all(drives, jobs)
    off_the_road = [p for p in played
                    if any(y < 30.0 and (abs(x) > 8.0 or z < -1.0) for x, y, z in p.cars())]
    report('post-jumps: left from 285 to 300 held 9, 11 or 13 frames, a jump on 380 to 410', len(played), [
        ('die', [p for p in played if p.died()]),
        ('leave the start road', off_the_road),
        ('stand still 2 s with the gas held', [p for p in played if p.still_at()]),
        *still_places(played),
        ('ride the run', [p for p in played if p.in_the_lane()])])
    freed(played, 400, jobs)
    return played


def on_the_deck(car):
    return car[1] > 264.0 and abs(car[2] - 26.58) < 0.3


def under_the_lip(sample):
    """The chase camera inside the quarter pipe below its lip's edge (y 263.1, 25.18 high) while
    the car is beyond that edge: it looks up at the car through the lip."""
    car, camera = sample['car'], sample.get('camera')
    return camera is not None and car[1] > 263.1 and car[2] > 25.5 and camera[1] > 250.0 and \
        camera[2] < 25.18 and math.hypot(camera[1] - 250.0, camera[2] - 16.0) < 16.0


def behind_the_face(sample):
    camera = sample.get('camera')
    return camera is not None and abs(camera[0]) < 40.0 and camera[1] > 250.0 and camera[2] < 25.2 and \
        math.hypot(camera[1] - 250.0, camera[2] - 16.0) > 17.0


def face_ways(played, on_the_face, jobs):
    """Twelve of the cars standing on the pipe's face played again with a way off it, 400 frames
    after the top; prints how many each takes down onto the floor and away from the pipe."""
    standing = [p for p in played if on_the_face(p)][:12]
    ways = [('reverse 2 s, then the gas', [(0, 'key_S'), (120, 'key_W')]),
            ('reverse 2 s steering left, then the gas', [(0, 'key_S key_A'), (120, 'key_W')]),
            ('let go of the gas 2 s, then steer left with the gas', [(0, ''), (120, 'key_A key_W'), (150, 'key_W')])]
    drives = []
    for p in standing:
        frame = p.drive.frames - 300
        kept = [(f, k) for f, k in p.drive.events if f < frame]
        for way, keys in ways:
            drives.append(Drive('%s, %s' % (p.drive.name, way), kept + [(frame + f, k) for f, k in keys],
                                frame + 600))
    again = play_all(drives, jobs)
    for i, (way, _) in enumerate(ways):
        tries = again[i::len(ways)]
        away = [t for t in tries if t.cars()[-1][1] < 245.0 and t.cars()[-1][2] < 1.5]
        print('  %d of %d cars standing on the face are on the floor away from the pipe 10 s after: %s' %
              (len(away), len(tries), way))


def flips(jobs):
    drives = []
    for climb, events, top in CLIMBS:
        for flip, keys in (('backflip', 'key_Q key_W'), ('frontflip', 'key_Q key_S')):
            for early in range(0, 64, 3):
                start = top - early
                kept = [(f, k) for f, k in events if f < start]
                later = [(f, k) for f, k in events if f >= start + 80]
                drives.append(Drive('%s %s %d before' % (climb, flip, early),
                                    kept + [(start, keys), (start + 80, 'key_W')] + later, top + 700))
    played = play_all(drives, jobs)

    def landed(p):
        return any(on_the_deck(c) for c in p.cars())

    def hung_at_the_front_edge(p):
        still = p.still_at()
        return still is not None and abs(still[1][0]) < 30.0 and 262.0 < still[1][1] < 268.5 and still[1][2] > 24.0

    def at_the_back_rail(p):
        still = p.still_at()
        return still is not None and still[1][1] > 294.0 and still[1][2] > 25.0

    def back_into_the_pipe(p):
        cars = p.cars()
        first = next((i for i, c in enumerate(cars) if on_the_deck(c)), None)
        return first is not None and any(c[1] < 262.0 for c in cars[first:])

    def on_the_face(p):
        last = p.cars()[-12:]
        return all(250.5 < y < 266.0 and z > 1.2 for _, y, z in last) and \
            max(math.dist(a, last[-1]) for a in last) < 3.0

    def frames_of(p, where):
        return 10 * sum(1 for s in p.samples if where(s))

    deck = [p for p in played if landed(p)]
    frontflips = [p for p in played if 'frontflip' in p.drive.name]
    report('flips: a backflip or a frontflip 0 to 63 frames before the top of three climbs', len(played), [
        ('die at the pipe or off the deck (last seen beyond y 240)',
         [p for p in played if p.died() and p.death_place()[1] > 240.0]),
        ('die elsewhere (driving on over the floor)', [p for p in played if p.died() and p.death_place()[1] <= 240.0]),
        ('land on the deck', deck),
        ('hang at its front edge, still 2 s with the gas held', [p for p in played if hung_at_the_front_edge(p)]),
        ('of them stand at its back rail with the gas held', [p for p in deck if at_the_back_rail(p)]),
        ('of them come back into the pipe by themselves', [p for p in deck if back_into_the_pipe(p)]),
        ('end standing or rocking on the pipe\'s face with the gas held', [p for p in played if on_the_face(p)]),
        ('of the %d frontflips end so' % len(frontflips), [p for p in frontflips if on_the_face(p)]),
        ('have the chase camera under the lip for more than a second',
         [p for p in played if frames_of(p, under_the_lip) > 60]),
        ('have the chase camera behind the pipe\'s face', [p for p in played if frames_of(p, behind_the_face) > 0])])
    face_ways(played, on_the_face, jobs)
    longest = max(played, key=lambda p: frames_of(p, under_the_lip))
    print('  longest time of the chase camera under the lip: %.1f s (%s)' %
          (frames_of(longest, under_the_lip) / 60.0, longest.drive.name))
    return played


def walls(jobs):
    drives = []
    for side, key in (('right', 'key_D'), ('left', 'key_A')):
        for hold in range(6, 31, 6):
            for boost in (400, 430, 460):
                events = [(283, 'key_W'), (330, key + ' key_W'), (330 + hold, 'key_W'),
                          (max(boost, 330 + hold + 1), 'key_SHIFT key_W')]
                drives.append(Drive('%s %d boost %d' % (side, hold, boost), events, 1700))
    played = play_all(drives, jobs)
    over = [p for p in played if p.died() or any(abs(x) > 41.5 or z < -1.0 for x, _, z in p.cars())]
    report('walls: right or left from 330 held 6 to 30 frames, the boost held from 400 to 460', len(played), [
        ('go over a side wall, off the floor or die', over),
        ('climb a side wall more than 8 high', [p for p in played
                                                if any(abs(x) > 25.0 and z > 8.0 for x, _, z in p.cars())])])
    return played


def spine_resets(jobs):
    drives = [Drive('soft reset on %d' % frame, WHEELIE_RUN + [(frame, 'key_R key_W'), (frame + 2, 'key_W')],
                    frame + 300) for frame in range(460, 901, 20)]
    played = play_all(drives, jobs)
    report('spine-resets: the wheelie run\'s drive with a soft reset on 460 to 900', len(played), [
        ('stand still 2 s with the gas held after it', [p for p in played if p.still_at()]),
        ('earn Wheelie of Fortune', [p for p in played if p.has(EARNED)])])
    freed(played, 300, jobs)
    return played


def left_wall(jobs):
    drives = [Drive('left 300/%d jump %d' % (hold, jump), steered(300, hold, jump), 900)
              for hold in (15, 16, 17) for jump in (408, 409, 410)]
    played = play_all(drives, jobs)
    report('left-wall: left from 300 held 15 to 17 frames, a jump on 408 to 410', len(played), [
        ('stand still 2 s with the gas held astride the run\'s left wall (x -8.5 to -7.5, more than 2 high)',
         still_where(played, lambda x, y, z: -8.5 < x < -7.5 and z > 2.0)),
        ('stand still 2 s with the gas held', [p for p in played if p.still_at()])])
    freed([p for p in played if p in still_where(played, lambda x, y, z: -8.5 < x < -7.5 and z > 2.0)], 400, jobs)
    return played


SETS = {'mouth': mouth, 'fine': fine, 'post-jumps': post_jumps, 'flips': flips, 'walls': walls,
        'spine-resets': spine_resets, 'left-wall': left_wall}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('sets', nargs='+', choices=sorted(SETS))
    parser.add_argument('--jobs', type=int, default=4)
    parser.add_argument('--list', action='store_true')
    args = parser.parse_args()
    if not os.path.exists(steer_drive.GAME):
        sys.exit('no game at %s: build it first (scripts/build.sh)' % steer_drive.GAME)
    for name in args.sets:
        played = SETS[name](args.jobs)
        if args.list:
            for p in played:
                still = p.still_at()
                deaths = [(f, line) for f, line in p.lines if line.startswith('[car] death')]
                death = ''
                if deaths:
                    death = ', %s on %d, last seen at %s' % (deaths[0][1], deaths[0][0],
                                                             tuple(round(v, 1) for v in p.death_place()))
                print('    %s: end %s%s%s' % (p.drive.name, tuple(round(v, 1) for v in p.cars()[-1]),
                                             ', still at %s on %d' % (tuple(round(v, 1) for v in still[1]), still[0])
                                             if still else '', death))
        sys.stdout.flush()


if __name__ == '__main__':
    sys.exit(main())
