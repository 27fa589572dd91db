"""The score server's pace of a transfer alone, on a clock of the test's own: the other side falls
behind when its bytes stand still or come slower than the floor, never while its bytes wait for
the server to take them."""

import unittest
from unittest import mock

from score_server.pace import CHECK_SECONDS, GRACE_SECONDS, RATE, STALL_SECONDS, Pace


class Clock:
    def __init__(self):
        self.now = 1000.0

    def __call__(self):
        return self.now


class ScoreServerPaceTest(unittest.TestCase):
    def setUp(self):
        self.clock = Clock()
        patcher = mock.patch("score_server.pace.time.monotonic", self.clock)
        patcher.start()
        self.addCleanup(patcher.stop)

    def behind_after(self, pace, step=None):
        """Checks the pace every CHECK_SECONDS, `step` moving the transfer on before each look, for
        at most 1,000 s: after how long it fell behind."""
        start = self.clock.now
        while self.clock.now < start + 1000:
            self.clock.now += CHECK_SECONDS
            if step:
                step()
            try:
                pace.check()
            except TimeoutError:
                return self.clock.now - start
        return None

    def test_a_transfer_that_stands_still_falls_behind_at_the_stall_time(self):
        done = [0]
        self.assertEqual(self.behind_after(Pace(lambda: done[0])), STALL_SECONDS)

    def test_a_transfer_slower_than_the_floor_falls_behind_after_the_grace(self):
        done = [0]

        def step():
            done[0] += int(RATE * CHECK_SECONDS / 2)

        # Half the floor: behind at the first look after the floor's bytes since the grace pass
        # half the time's.
        self.assertEqual(self.behind_after(Pace(lambda: done[0]), step), 2 * GRACE_SECONDS + CHECK_SECONDS)

    def test_bytes_waiting_for_the_server_are_not_the_other_sides_delay(self):
        # Its bytes wait, unread, for 100 s for a server too busy to take them: the other side kept
        # its pace, and falls behind at the stall time after the last look that saw them wait.
        done, unread = [0], [65536]

        def step():
            if self.clock.now >= 1100.0:
                unread[0] = 0

        pace = Pace(lambda: done[0], lambda: unread[0])
        self.assertEqual(self.behind_after(pace, step), 100 - CHECK_SECONDS + STALL_SECONDS)


if __name__ == "__main__":
    unittest.main()
