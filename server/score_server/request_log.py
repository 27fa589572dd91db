"""The log's lines of requests: a few lines a second are written as they come, of one address
no more than a share of them, and the rest are summed up in one line an interval, so that a flood
of requests, from one address or from many, leaves a log of a few lines a second. No line names
an address."""

import asyncio
import collections
import logging
import time

LINES_PER_SECOND = 10
ADDRESS_LINES_PER_SECOND = 5
REPORT_SECONDS = 10

log = logging.getLogger("tarvic")


class RequestLog:
    def __init__(self):
        # The lines written within the current second alone, in all and of each address.
        self.second = None
        self.written = 0
        self.this_second = collections.Counter()
        self.left_out = collections.Counter()
        self.addresses = set()
        self.report = None

    def line(self, key, status, text, *args, exc_info=None):
        second = int(time.monotonic())
        if second != self.second:
            self.second = second
            self.written = 0
            self.this_second.clear()
        if self.written < LINES_PER_SECOND and self.this_second[key] < ADDRESS_LINES_PER_SECOND:
            self.written += 1
            self.this_second[key] += 1
            log.info(text, *args, exc_info=exc_info)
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
        log.info("%d more requests of %d addresses past %d lines a second (%d of one address) within %d s: %s",
                 sum(self.left_out.values()), len(self.addresses), LINES_PER_SECOND, ADDRESS_LINES_PER_SECOND,
                 REPORT_SECONDS,
                 ", ".join("%d %s" % (count, status) for status, count in sorted(self.left_out.items())))
        self.left_out.clear()
        self.addresses.clear()
