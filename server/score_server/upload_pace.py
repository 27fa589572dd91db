"""The uploads an address may start: a number within any minute."""

import collections
import time


class UploadPace:
    """How many uploads each address may start within a minute."""

    def __init__(self, per_minute):
        self.per_minute = per_minute
        self.recent = {}

    def allow(self, key):
        now = time.monotonic()
        for gone in [known for known, times in self.recent.items() if now - times[-1] >= 60]:
            del self.recent[gone]
        times = self.recent.setdefault(key, collections.deque())
        while times and now - times[0] >= 60:
            times.popleft()
        if len(times) >= self.per_minute:
            return False
        times.append(now)
        return True
