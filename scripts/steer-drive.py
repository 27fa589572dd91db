#!/usr/bin/env python3
"""Records a drive of a race level along its track's centre line, for the end-to-end tests.

The game is started in the level's class on a one-level set (as tests/e2e does), replaying the
drive made so far at a fixed step; after every half second of game time the car's place is read
from the object tree and the next half second of keys is chosen: gas, and a left or right tap as
long as the heading is off the line toward a point ahead on the centre line. Each step replays
the drive from the game's start, so a drive of a minute takes some minutes to make.

Usage: scripts/steer-drive.py LEVEL SET CLASS OUT.txt [--go FRAME] [--frames N]
                              [--keep DRIVE.txt --from FRAME]
       scripts/steer-drive.py --autogen SEED LENGTH OUT.txt [--go FRAME] [--frames N]
  LEVEL  the level's key (content/Levels/LEVEL.xml, content-src/tracks/LEVEL.track)
  SET    its shipped level set (content/LevelSets/SET.xml), CLASS the level class
  --keep a drive whose lines before --from FRAME are kept as they stand (a track reshaped past
         that point), the steering taking over from there
  --autogen  the generated track of that seed and length, raced in AutogenLevel
Needs build/game/tarvic (or the game named by TARVIC_GAME) and build/tools/build_tracks
(build_chunks for --autogen), and Xvfb.
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHUNK = 30  # frames between two looks at the car
# A copy of the game keeps a long drive going while the build changes the one in build/.
GAME = os.environ.get('TARVIC_GAME', os.path.join(ROOT, 'build/game/tarvic'))


def centre_line(level):
    out = subprocess.run([os.path.join(ROOT, 'build/tools/build_tracks'), '--centre',
                          os.path.join(ROOT, 'content-src/tracks', level + '.track')],
                         check=True, capture_output=True, text=True).stdout
    return [tuple(map(float, line.split())) for line in out.splitlines()]


def autogen_centre_line(seed, length):
    out = subprocess.run([os.path.join(ROOT, 'build/tools/build_chunks'), '--centre',
                          os.path.join(ROOT, 'content-src/chunks/library.chunks'), os.path.join(ROOT, 'content'),
                          str(seed), str(length)], check=True, capture_output=True, text=True).stdout
    return [tuple(map(float, line.split())) for line in out.splitlines()]


def autogen_tree(folder, seed, length):
    content = os.path.join(ROOT, 'content')
    data = os.path.join(folder, 'data')
    os.makedirs(os.path.join(data, 'config'))
    for entry in os.listdir(content):
        if not os.path.exists(os.path.join(data, entry)):
            os.symlink(os.path.join(content, entry), os.path.join(data, entry))
    shutil.copy(os.path.join(content, 'config', 'core_config.ini'), os.path.join(data, 'config'))
    with open(os.path.join(content, 'config', 'tarvic.ini')) as f:
        ini = [('InitialLevel=AutogenLevel' if line.startswith('InitialLevel=') else
                'Seed=%d' % seed if line.startswith('Seed=') else
                'Length=%d' % length if line.startswith('Length=') else line)
               for line in f.read().split('\n')]
    with open(os.path.join(data, 'config', 'tarvic.ini'), 'w') as f:
        f.write('\n'.join(ini))
    return data


def one_level_tree(folder, level, set_name, level_class):
    content = os.path.join(ROOT, 'content')
    data = os.path.join(folder, 'data')
    os.makedirs(os.path.join(data, 'LevelSets'))
    os.makedirs(os.path.join(data, 'config'))
    for entry in os.listdir(content):
        if not os.path.exists(os.path.join(data, entry)):
            os.symlink(os.path.join(content, entry), os.path.join(data, entry))
    with open(os.path.join(data, 'LevelSets', 'levelsets.manifest'), 'w') as f:
        f.write('PATH = "LevelSets"\nEXT = "xml"\n"one"\n')
    records, block, inside, kept = [], [], False, []
    for line in open(os.path.join(content, 'LevelSets', set_name + '.xml')).read().split('\n'):
        if not inside and line.startswith('  <Object '):
            inside = True
        if not inside:
            kept.append(line)
            continue
        block.append(line)
        if line.startswith('  </Object>'):
            text = '\n'.join(block)
            if '>' + level + '.xml<' in text:
                kept.append(text.replace('<Boolean name="unlocked" value="0" />', ''))
            block, inside = [], False
    with open(os.path.join(data, 'LevelSets', 'one.xml'), 'w') as f:
        f.write('\n'.join(kept))
    shutil.copy(os.path.join(content, 'config', 'core_config.ini'), os.path.join(data, 'config'))
    with open(os.path.join(content, 'config', 'tarvic.ini')) as f:
        ini = [('InitialLevel=' + level_class if line.startswith('InitialLevel=') else line)
               for line in f.read().split('\n')]
    with open(os.path.join(data, 'config', 'tarvic.ini'), 'w') as f:
        f.write('\n'.join(ini))
    return data


def play(folder, data, events, frames):
    """The car's places on the run's last sampled frames, and the log."""
    keys = os.path.join(folder, 'keys.txt')
    with open(keys, 'w') as f:
        f.write(''.join('%d %s\n' % (frame, held) for frame, held in events))
    env = dict(os.environ, HOME=os.path.join(folder, 'home'), XDG_DATA_HOME='', XDG_CONFIG_HOME='',
               TARVIC_NO_ERROR_BOX='1', ALSOFT_DRIVERS='null', LP_NUM_THREADS='2', SDL_VIDEODRIVER='x11')
    read, write = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '160x120x24', '-nolisten', 'tcp'],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    # The server writes its number and then the line's end: a pipe closed in between fails that
    # second write, and the server gives up its display under the game.
    number = b''
    while not number.endswith(b'\n'):
        chunk = os.read(read, 64)
        if not chunk:
            break
        number += chunk
    os.close(read)
    env['DISPLAY'] = ':' + number.decode().strip()
    try:
        log = subprocess.run(['timeout', '-k', '10', '600', GAME, '--data', data,
                              '--fixed-step', '--draw-every', '100000', '--verbose', '--input', keys, '--frames',
                              str(frames), '--dump-objects-every', '10'],
                             env=env, capture_output=True, text=True).stdout
    finally:
        server.terminate()
        server.wait()
    places = []
    frame = None
    for line in log.split('\n'):
        m = re.match(r'After frame (\d+): Object tree', line)
        if m:
            frame = int(m.group(1))
            continue
        m = re.match(r'object #\d+ "Car" blueprint "[^"]*" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\)', line)
        if m and frame is not None:
            places.append((frame,) + tuple(map(float, m.groups())))
    return places, log


def steer(line, places):
    """How many of the next CHUNK frames to hold left (> 0) or right (< 0)."""
    (_, x0, y0, _), (_, x1, y1, _) = places[-2], places[-1]
    vx, vy = (x1 - x0) * 6.0, (y1 - y0) * 6.0
    speed = math.hypot(vx, vy)
    if speed < 1.0:
        return 0
    nearest = min(range(len(line)), key=lambda i: (line[i][0] - x1) ** 2 + (line[i][1] - y1) ** 2)
    ahead = max(15.0, speed * 0.9)
    target = line[-1]
    travelled = 0.0
    for i in range(nearest, len(line) - 1):
        travelled += math.hypot(line[i + 1][0] - line[i][0], line[i + 1][1] - line[i][1])
        if travelled >= ahead:
            target = line[i + 1]
            break
    want = math.atan2(target[1] - y1, target[0] - x1)
    have = math.atan2(vy, vx)
    error = (want - have + math.pi) % (2.0 * math.pi) - math.pi
    # A full chunk of steering turns the car by about 0.5 radian at speed.
    return int(max(-CHUNK, min(CHUNK, round(error / 0.5 * CHUNK))))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('names', nargs='+')
    parser.add_argument('--autogen', nargs=2, type=int)
    parser.add_argument('--go', type=int, default=282)
    parser.add_argument('--frames', type=int, default=9000)
    parser.add_argument('--keep')
    parser.add_argument('--from', dest='start', type=int)
    args = parser.parse_args()
    if len(args.names) != (1 if args.autogen else 4):
        parser.error('LEVEL SET CLASS OUT.txt, or --autogen SEED LENGTH OUT.txt')
    args.out = args.names[-1]
    line = autogen_centre_line(*args.autogen) if args.autogen else centre_line(args.names[0])
    folder = tempfile.mkdtemp(prefix='steer-drive-')
    try:
        os.makedirs(os.path.join(folder, 'home'))
        data = (autogen_tree(folder, *args.autogen) if args.autogen else
                one_level_tree(folder, args.names[0], args.names[1], args.names[2]))
        events = [(6, ''), (args.go + 1, 'key_W')]
        end = args.go + 1 + CHUNK
        if args.keep:
            events = []
            for text in open(args.keep).read().split('\n'):
                words = text.split('#')[0].split()
                if words and int(words[0]) < args.start:
                    events.append((int(words[0]), ' '.join(words[1:])))
            end = args.start - 1
        while end < args.frames:
            places, log = play(folder, data, events, end)
            if '[level] race time' in log or '[car] death' in log:
                break
            turn = steer(line, places)
            if turn:
                events.append((end + 1, 'key_W ' + ('key_A' if turn > 0 else 'key_D')))
                if abs(turn) < CHUNK:
                    events.append((end + 1 + abs(turn), 'key_W'))
            elif events[-1][1] != 'key_W':
                events.append((end + 1, 'key_W'))
            print('frame %d car %s steer %d' % (end, places[-1][1:] if places else None, turn), flush=True)
            end += CHUNK
        print('death' if '[car] death' in log else re.findall(r'\[level\] race time \S+', log), flush=True)
        with open(args.out, 'w') as f:
            f.write(''.join('%d %s\n' % (frame, held) for frame, held in events).replace(' \n', '\n'))
            f.write('%d\n' % (end + 120))
    finally:
        shutil.rmtree(folder)


if __name__ == '__main__':
    sys.exit(main())
