"""The log's lines of requests, by client address: a few lines a second of one address are
written as they come, the rest summed up in one line an interval, so that a flood of requests
leaves a log of a few lines. No line names an address."""

import asyncio
import collections
import logging
import time

LINES_PER_SECOND = 5
REPORT_SECONDS = 10

log = logging.getLogger("tarvic")


class RequestLog:
    def __init__(self):
        # The lines of each address within the current second alone.
        self.second = None
        self.this_second = collections.Counter()
        self.left_out = collections.Counter()
        self.addresses = set()
        self.report = None

    def line(self, key, status, text, *args):
        second = int(time.monotonic())
        if second != self.second:
            self.second = second
            self.this_second.clear()
        self.this_second[key] += 1
        if self.this_second[key] <= LINES_PER_SECOND:
            log.info(text, *args)
            return
        self.left_out[status] += 1
        self.addresses.add(key)
        if self.report is None:
            self.report = asyncio.get_running_loop().call_later(REPORT_SECONDS, self.summarise)

    def summarise(self):
        if self.report:
            self.report.cancel()
        self.report = None
        if not self.left_out:
            return
        log.info("%d more requests of %d addresses past %d lines a second within %d s: %s",
                 sum(self.left_out.values()), len(self.addresses), LINES_PER_SECOND, REPORT_SECONDS,
                 ", ".join("%d %s" % (count, status) for status, count in sorted(self.left_out.items())))
        self.left_out.clear()
        self.addresses.clear()
