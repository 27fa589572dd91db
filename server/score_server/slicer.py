"""How a connection's bytes are handed to aiohttp's parser: in slices that its queue of requests
has room for, each ending at the first end of a head in it, judged from plain bytes and what has
been handed so far alone, with no connection or parser at hand."""

import collections
import re

from aiohttp import http_parser

# Requests aiohttp may hold read ahead of the one being answered, and the bytes of their heads
# and bodies' framing past the oldest one's head: a client that sends request after request waits
# for its replies instead of filling the server's memory. A slice cannot hold more requests than
# the queue has room for, as no request is shorter than SHORTEST_REQUEST ("GET / HTTP/1.1" and two
# line ends), nor more bytes than READ_AHEAD_BYTES leaves (a body in one-byte chunks takes ten
# times its bytes once parsed); the rest waits, unread, until the queue drains.
READ_AHEAD_REQUESTS = 32
READ_AHEAD_BYTES = 16 * 1024
SHORTEST_REQUEST = 16
# A whole head, its request line and header lines: the game's are under 1 KB. A head is judged
# as each slice is parsed, so it may pass this by a slice before it is refused.
HEAD_BYTES = 16 * 1024
# The end of a head as each of aiohttp's parsers reads it, after a line of something. Its C
# parser (llhttp), which it runs whenever its extension is built, ends the line with a LF after at
# most one CR, and the head with a LF, or with a CR and whatever byte follows it; its Python parser
# ends both with CR LF. A slice may end where the parser ends no head, as the parser carries a
# head on to the next slice.
C_HEAD_END = re.compile(rb"[^\r\n]\r?\n(?:\n|\r[\s\S])")
PYTHON_HEAD_END = re.compile(rb"[^\r\n]\r\n\r\n")
PARSER_HEAD_END = C_HEAD_END if http_parser.HttpRequestParser is not http_parser.HttpRequestParserPy \
    else PYTHON_HEAD_END
# The longest start of a head's end that a slice can end with.
CARRIED = 4


class Slicer:
    def __init__(self, head_end=PARSER_HEAD_END):
        self.head_end = head_end
        # Bytes handed over, and where each head in aiohttp's queue had been handed by.
        self.parsed = 0
        self.heads = collections.deque()
        # Where the head being parsed began, None while a body is.
        self.head_start = 0
        # The bytes handed over since the last end of a head, up to CARRIED of them.
        self.tail = b""

    def room(self, waiting, queued):
        """How many of `waiting` bytes may be handed over next while aiohttp's queue holds `queued`
        requests: 0 when they must wait until it drains."""
        # aiohttp takes requests from the queue's front as it answers them.
        while len(self.heads) > queued:
            self.heads.popleft()
        room = READ_AHEAD_REQUESTS - queued
        room_bytes = READ_AHEAD_BYTES - (self.parsed - self.heads[0] if self.heads else 0)
        if room <= 0 or room_bytes <= 0:
            return 0
        return min(waiting, room * SHORTEST_REQUEST, room_bytes)

    def cut(self, piece):
        """What of `piece` to hand over: no more than the first end of a head in it, as the parser
        drops the requests of a slice it fails in. A body may end anywhere, its framing unknown
        here, so bodies are cut at such ends too: the requests that follow one are each a slice."""
        seen = self.tail + piece
        ended = self.head_end.search(seen)
        if ended is None:
            self.tail = seen[-CARRIED:]
            return piece
        self.tail = b""
        return piece[:ended.end() - len(seen) + len(piece)]

    def handed(self, size, heads, body_ended):
        """Notes that `size` bytes were parsed into `heads` whole heads, and whether the body of the
        last request has ended; whether the head being parsed has passed HEAD_BYTES."""
        self.parsed += size
        for _ in range(heads):
            self.heads.append(self.parsed)
            self.head_start = None
        if self.head_start is None and body_ended:
            self.head_start = self.parsed
        return self.head_start is not None and self.parsed - self.head_start > HEAD_BYTES

    def ends_head(self, waiting):
        """Whether `waiting`, the bytes after those handed over, ends the head being parsed."""
        return self.head_start is not None and self.head_end.search(self.tail + waiting) is not None
