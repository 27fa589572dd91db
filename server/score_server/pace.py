"""The pace a transfer of bytes must keep, by what the other side has done so far."""

import asyncio
import contextlib
import time

# A body or a ghost moves at least RATE bytes a second after a start of GRACE_SECONDS, and never
# stands still for STALL_SECONDS; a ghost moves as its reader takes it, not as the system takes it
# from the server, and a body as the server parses it, while no byte of it waits for the server.
GRACE_SECONDS = 10
RATE = 64 * 1024
STALL_SECONDS = 5
CHECK_SECONDS = 0.5


class Pace:
    """Deadlines of a transfer of bytes, by what the other side has done so far (`done` tells): at
    least RATE bytes a second after the first GRACE_SECONDS, and never standing still for
    STALL_SECONDS, counted from what was done at its start (a reply's client may still be taking
    the replies before it). Time that bytes of the transfer wait for the server to take them
    (`unread` tells how many) is the server's delay, not the other side's, and is not counted. It
    is checked whenever the transfer waits, and every CHECK_SECONDS of a wait."""

    def __init__(self, done, unread=lambda: 0):
        self.done = done
        self.unread = unread
        self.start = self.moved = self.looked = time.monotonic()
        self.first = self.last = done()

    def advance(self):
        """Notes what has been done since the last look; when it last moved is `moved`."""
        now = time.monotonic()
        done = self.done()
        if done > self.last:
            self.last, self.moved = done, now
        if self.unread():
            self.start += now - self.looked
            self.moved = now
        self.looked = now
        return now, done

    def check(self):
        now, done = self.advance()
        if now - self.moved >= STALL_SECONDS or done - self.first < (now - self.start - GRACE_SECONDS) * RATE:
            raise TimeoutError("the transfer fell behind its pace")

    async def within(self, awaitable):
        task = asyncio.ensure_future(awaitable)
        try:
            while True:
                self.check()
                finished, _ = await asyncio.wait((task,), timeout=CHECK_SECONDS)
                if finished:
                    return task.result()
        finally:
            task.cancel()

    @contextlib.contextmanager
    def watching(self, fell_behind):
        """Checks the pace every CHECK_SECONDS while the block runs, and calls `fell_behind` once it
        falls behind: a reply that is written at once costs a timer, not a task of its own."""
        loop = asyncio.get_running_loop()
        timer = None

        def look():
            nonlocal timer
            try:
                self.check()
            except TimeoutError:
                fell_behind()
                return
            timer = loop.call_later(CHECK_SECONDS, look)

        timer = loop.call_later(CHECK_SECONDS, look)
        try:
            yield
        finally:
            timer.cancel()

    async def drained(self, untaken):
        """Waits until the client has taken the bytes it was sent: the system tells no more than
        how many it holds, so this looks again soon, then less often."""
        pause = 0.001
        while untaken():
            self.check()
            await asyncio.sleep(pause)
            pause = min(2 * pause, CHECK_SECONDS)
