"""How a connection's bytes are handed to aiohttp's parser: in slices that its queue of requests
has room for, each ending at the first end of a head in it, or where a body whose length its head
gives ends, judged from plain bytes and what has been handed so far alone, with no connection or
parser at hand."""

import collections

from .head_end import C_PARSER, HeadEnd

# Requests aiohttp may hold read ahead of the one being answered, and the bytes of their heads
# and bodies past the oldest one's head: a client that sends request after request waits for its
# replies instead of filling the server's memory. A slice cannot hold more requests than the queue
# has room for, as no request is shorter than SHORTEST_REQUEST ("GET / HTTP/1.1" and two line
# ends), nor more bytes than READ_AHEAD_BYTES leaves (a body in one-byte chunks takes ten times its
# bytes once parsed); the rest waits, unread, until the queue drains.
READ_AHEAD_REQUESTS = 32
READ_AHEAD_BYTES = 16 * 1024
SHORTEST_REQUEST = 16
# A whole head, its request line and header lines: the game's are under 1 KB. A head is judged
# as each slice is parsed, so it may pass this by a slice before it is refused.
HEAD_BYTES = 16 * 1024


class Slicer:
    def __init__(self, c_parser=C_PARSER):
        self.head_end = HeadEnd(c_parser)
        # Bytes handed over, and where each head in aiohttp's queue had been handed by.
        self.parsed = 0
        self.heads = collections.deque()
        # Where the head being parsed began, None while a body is.
        self.head_start = 0
        # Whether the last slice ended where a head does, and what is still to come of the body
        # being parsed: its bytes, or None while the parser alone frames it (chunks).
        self.ended_head = False
        self.body = 0

    def room(self, waiting, queued):
        """How many of `waiting` bytes may be handed over next while aiohttp's queue holds `queued`
        requests: 0 when they must wait until it drains. A body whose length is known holds no
        request."""
        # aiohttp takes requests from the queue's front as it answers them.
        while len(self.heads) > queued:
            self.heads.popleft()
        room_bytes = READ_AHEAD_BYTES - (self.parsed - self.heads[0] if self.heads else 0)
        if room_bytes <= 0:
            return 0
        if self.body:
            return min(waiting, room_bytes)
        return max(0, min(waiting, (READ_AHEAD_REQUESTS - queued) * SHORTEST_REQUEST, room_bytes))

    def cut(self, piece):
        """What of `piece` to hand over: up to where a body whose length is known ends, without a
        look inside it, or else no more than the first end of a head, as the parser drops the
        requests of a slice it fails in. A body in chunks, which the parser alone frames, is handed
        as it comes: its request is refused and the connection closes after that reply, so no
        request behind it is answered."""
        if self.body is None:
            return piece
        if self.body:
            return piece[:self.body]
        end = self.head_end.find(piece)
        self.ended_head = end is not None
        return piece if end is None else piece[:end]

    def handed(self, size, heads, body_ended):
        """Notes that `size` bytes were parsed into `heads` whole heads, and whether the body of the
        last request has ended (or there is none yet); whether the head being parsed has passed
        HEAD_BYTES."""
        self.parsed += size
        if heads:
            self.heads.extend([self.parsed] * heads)
            self.head_start = None
            # Should the parser end a head where the slicer saw none, its body's framing is the
            # parser's alone.
            self.body = self.head_end.body if self.ended_head else None
        elif self.body:
            self.body -= size
        self.ended_head = False
        # Where the parser ends a body stands over where the slicer would: should it read on, the
        # body's framing is the parser's alone.
        if body_ended:
            self.body = 0
        elif self.body == 0:
            self.body = None
        if self.head_start is None and self.body == 0:
            self.head_start = self.parsed
            self.head_end.begin()
        return self.head_start is not None and self.parsed - self.head_start > HEAD_BYTES

    def ends_head(self, waiting):
        """Whether `waiting`, the bytes after those handed over, ends the head being parsed."""
        return self.head_start is not None and self.head_end.found_in(waiting)
