"""The ghost file as the game takes it from the site: a whole, consistent file of at least a
kilobyte whose every object a replay can make, and a run no shorter than its ghost."""

import array
import collections
import math
import re
import struct
import sys

from .content import blueprint_name

GHOST_VERSION = 500001
MAX_ACTIONS = 2 * 131072
MAX_TICKS = 8193
MAX_CREATES = 4096
MAX_LIVE_OBJECTS = 16
MAX_NAME_BYTES = 500
# The game keeps no downloaded ghost smaller than this: it is an error page, not a run.
MIN_GHOST_BYTES = 1024
# The replay samples every recorded object once a tick.
TICK_SECONDS = 0.06
# The replay advances at most as far as the race clock, so a ghost is never longer than its
# run; its first tick may close early, and the time travels rounded to six decimals.
TIME_SLACK_SECONDS = TICK_SECONDS + 0.01
# A stunt run is ranked with its time limit, and its car coasts on after the time is up until it
# stands or 30 s pass.
STUNT_COAST_SECONDS = 30.0

# How long the run of a ghost is: its ticks, and as many as its states take for its objects.
GhostRun = collections.namedtuple("GhostRun", "ticks states peak_objects")


class GhostError(Exception):
    pass


def read_ghost(data, replayable):
    """The run of a ghost the game would play; GhostError with the reason otherwise."""
    if len(data) < MIN_GHOST_BYTES:
        raise GhostError("it is smaller than a kilobyte")
    at = 0

    def take(fmt):
        nonlocal at
        size = struct.calcsize(fmt)
        if len(data) - at < size:
            raise GhostError("cut short")
        values = struct.unpack_from(fmt, data, at)
        at += size
        return values

    def count(element_bytes, limit):
        (n,) = take("<I")
        if n > limit or n > (len(data) - at) // element_bytes:
            raise GhostError("a count is too large or cut short")
        return n

    # Arrays, not lists of numbers: an 8 MB ghost stays near its own size in memory.
    def items(code, n):
        nonlocal at
        values = array.array(code)
        values.frombytes(memoryview(data)[at:at + n * values.itemsize])
        if sys.byteorder == "big":
            values.byteswap()
        at += n * values.itemsize
        return values

    (version,) = take("<I")
    if version != GHOST_VERSION:
        raise GhostError("invalid version %d" % version)
    actions = items("H", 2 * count(4, MAX_ACTIONS))
    action_count = len(actions) // 2
    ticks = items("I", count(4, MAX_TICKS))
    creations = items("H", count(2, action_count))
    state_count = count(28, action_count)
    if not finite(data, at, 7 * state_count):
        raise GhostError("an object state is not a finite number")
    at += 28 * state_count
    names = []
    for _ in range(count(5, len(creations))):
        (length,) = take("<I")
        if length == 0 or length > len(data) - at or length > MAX_NAME_BYTES:
            raise GhostError("a name is cut short or too long")
        name = data[at:at + length]
        if name[-1] != 0 or 0 in name[:-1]:
            raise GhostError("a name lacks its NUL or holds one inside")
        names.append(name[:-1])
        at += length
    if at != len(data):
        raise GhostError("bytes follow the names")

    previous = 0
    for end in ticks:
        if end < previous or end > action_count:
            raise GhostError("a tick end lies outside the actions")
        previous = end
    if any(index >= len(names) for index in creations):
        raise GhostError("a creation name index lies beyond the names")
    for name in names:
        if blueprint_name(name.decode("utf-8", "surrogateescape")) not in replayable:
            raise GhostError("it names a blueprint that makes no replay")
    peak, updates = check_actions(actions, len(creations))
    if updates != state_count:
        raise GhostError("the update actions and the object states differ in number")
    return GhostRun(len(ticks), state_count, peak)


def finite(data, at, n):
    """Whether the n single-precision numbers at `at` are all finite: their sum in double precision
    is, unless one is infinite or not a number. Read in place where the order is the file's."""
    numbers = memoryview(data)[at:at + 4 * n]
    if sys.byteorder == "little":
        return math.isfinite(sum(numbers.cast("f")))
    values = array.array("f")
    values.frombytes(numbers)
    values.byteswap()
    return math.isfinite(sum(values))


def check_actions(actions, creations):
    """The most objects live at once and the number of updates, when playback takes the slots
    exactly as recording handed them out. Creates and destroys are few: the updates and
    animations between two of them need only name slots handed out by then."""
    kinds, slots = actions[0::2], actions[1::2]
    if kinds and max(kinds) > 4:
        raise GhostError("an action of an unknown type")
    kinds = array.array("B", kinds).tobytes()
    live, free, creates, peak, start = [], [], 0, 0, 0
    for event in re.finditer(rb"[\x00\x01]", kinds):
        at = event.start()
        if at > start and max(slots[start:at]) >= len(live):
            raise GhostError("an action names a slot never handed out")
        start, slot = at + 1, slots[at]
        if kinds[at] == 0:
            if slot != (free[-1] if free else len(live)):
                raise GhostError("a create action breaks the slot order")
            creates += 1
            if creates > MAX_CREATES or (not free and len(live) == MAX_LIVE_OBJECTS):
                raise GhostError("too many objects")
            if free:
                free.pop()
                live[slot] = True
            else:
                live.append(True)
            peak = max(peak, len(live) - len(free))
        else:
            if slot >= len(live) or not live[slot]:
                raise GhostError("a destroy action names a slot without an object")
            live[slot] = False
            free.append(slot)
    if start < len(kinds) and max(slots[start:]) >= len(live):
        raise GhostError("an action names a slot never handed out")
    if creates != creations:
        raise GhostError("the create actions and the creation name indices differ in number")
    return peak, kinds.count(2)


def run_seconds(run):
    return max(run.ticks, math.ceil(run.states / max(1, run.peak_objects))) * TICK_SECONDS


def time_agrees(run, time_taken, stunt):
    """Whether a run of that time can have recorded the ghost."""
    return run_seconds(run) <= time_taken + TIME_SLACK_SECONDS + (STUNT_COAST_SECONDS if stunt else 0.0)
