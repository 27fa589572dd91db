"""The score server's room rule alone: which connection a full server ends, or lets leave after
its reply, for a newcomer, and when it tells the newcomer it is busy."""

import unittest

from score_server.room import AFTER_REPLY, AT_ONCE, Held, give_way

NOW = 100.0


def waiting(address, idle_for, opened=NOW - 20):
    """Between requests for `idle_for` seconds."""
    return Held(address, opened, NOW - idle_for, False, False)


def fresh(address, age):
    """Opened `age` seconds ago, its first head not whole yet."""
    return Held(address, NOW - age, NOW - age, True, False)


def asking(address, opened, leaving=False):
    """A request under way, from a connection opened at `opened`."""
    return Held(address, opened, None, False, leaving)


# What the rule does, the connections held, the newcomer's address, how many may be leaving, and
# the connection (its place in the list) that gives way and how, or None for "busy".
CASES = [
    ("the connection idle longest goes at once",
     [waiting("a", 2), waiting("b", 4), waiting("c", 3)], "d", 8, (1, AT_ONCE)),
    ("first of an address holding more than the newcomer's would",
     [waiting("a", 9), waiting("b", 1), waiting("b", 2)], "c", 8, (2, AT_ONCE)),
    ("the newcomer's own connections count towards what its address would hold",
     [waiting("a", 9), waiting("b", 1), waiting("b", 2)], "b", 8, (0, AT_ONCE)),
    ("one idle a moment goes before one fresh in its first second",
     [fresh("a", 0.8), waiting("b", 0.1)], "c", 8, (1, AT_ONCE)),
    ("a fresh one past its first second is idle like any other",
     [fresh("a", 1.5), waiting("b", 0.1)], "c", 8, (0, AT_ONCE)),
    ("a fresh one is spared while fresh ones hold no more than half the places",
     [fresh("a", 0.9), asking("b", 10), asking("c", 11)], "d", 8, None),
    ("past that the oldest fresh goes, so reconnecting clients hold no place for good",
     [fresh("a", 0.3), fresh("b", 0.9), fresh("c", 0.5), asking("d", 10)], "e", 8, (1, AT_ONCE)),
    ("past half, a newcomer still ends no fresh one of its own address",
     [fresh("a", 0.5), fresh("a", 0.4), fresh("b", 0.3)], "a", 8, (2, AT_ONCE)),
    ("an address holding more than the newcomer's would loses even a fresh one first",
     [waiting("a", 5), fresh("b", 0.2), fresh("b", 0.1), asking("c", 1), asking("d", 2)], "e", 8, (1, AT_ONCE)),
    ("past half, one idle a moment still goes before the fresh ones",
     [fresh("a", 0.9), fresh("b", 0.8), waiting("c", 0.1)], "d", 8, (2, AT_ONCE)),
    ("a request under way is never ended: the busiest address's oldest leaves after its reply",
     [asking("a", 5), asking("b", 3), asking("b", 4), asking("c", 1)], "d", 8, (1, AFTER_REPLY)),
    ("with none idle, an address holding no more than the newcomer's would keeps its places",
     [asking("a", 1), asking("b", 2)], "c", 8, None),
    ("a connection leaving holds no place and is not chosen again",
     [asking("a", 1, leaving=True), asking("a", 2), asking("b", 3)], "c", 8, None),
    ("no more leave while as many are leaving as the server serves",
     [asking("a", 1, leaving=True), asking("b", 2), asking("b", 3)], "c", 1, None),
    ("below that bound the busiest leaves",
     [asking("a", 1, leaving=True), asking("b", 2), asking("b", 3)], "c", 2, (1, AFTER_REPLY)),
    ("a waiting connection goes before any leaves, however many are leaving",
     [asking("a", 1, leaving=True), asking("b", 2), waiting("c", 0.1)], "d", 1, (2, AT_ONCE)),
]


class ScoreServerRoomTest(unittest.TestCase):
    def test_the_rule(self):
        for what, held, newcomer, leaving_room, expected in CASES:
            with self.subTest(what):
                chosen = give_way(held, newcomer, NOW, leaving_room)
                if expected is None:
                    self.assertIsNone(chosen)
                else:
                    self.assertIsNotNone(chosen)
                    self.assertIs(chosen[0], held[expected[0]])
                    self.assertEqual(chosen[1], expected[1])


if __name__ == "__main__":
    unittest.main()
